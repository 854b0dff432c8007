#include "commandline.h"

#include "exercisegenerator.h"
#include "policy.h"
#include "safetext.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <filesystem>
#include <functional>
#include <system_error>

namespace {

constexpr const char* statusesText = "Коды выхода:\n"
                                     "  0  готово\n"
                                     "  1  модель сообщила об ошибках, проигрывание продолжено, выводы записаны\n"
                                     "  2  сценарий не читается или выходит за пределы; ничего не записано\n"
                                     "  3  журнал заполнен; записано всё до этого такта\n"
                                     "  4  ответ (--expect) не совпадает с проигрыванием\n"
                                     "  5  вывод не записан; ни один не изменён\n"
                                     "  6  не хватило памяти; ничего не записано\n"
                                     "  7  командная строка не понята\n";

// Where the package put the documentation: under the prefix the program
// itself was installed in (PREFIX/bin/scheduler-replay gives
// PREFIX/share/doc/scheduler), as the package's prefix is chosen when it is
// made, not when the program is built; the Debian package's place otherwise.
std::string installedDocDir()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && program.parent_path().filename() == SCHEDULER_BIN_DIR)
        return (program.parent_path().parent_path() / SCHEDULER_DOC_DIR).string();
    return "/usr/" SCHEDULER_DOC_DIR;
}

// The option a CLI11 message starts with ("--log: 1 required TEXT missing").
std::string optionNamed(const std::string& message)
{
    const std::size_t colon = message.find(':');
    if (message.starts_with("-") && colon != std::string::npos)
        return message.substr(0, colon);
    return {};
}

std::string russianMessageOf(const CLI::ParseError& error, const CLI::App& app)
{
    const std::string option = terminalText(optionNamed(error.what()), 60);
    if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
        std::string extras;
        for (const std::string& word : app.remaining())
            extras += (extras.empty() ? "" : " ") + word;
        return "лишние или неизвестные аргументы: " + terminalText(extras, 200);
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error))
        return (option.empty() ? std::string("параметр") : option) + ": нужно одно значение";
    if (dynamic_cast<const CLI::ConversionError*>(&error) || dynamic_cast<const CLI::ValidationError*>(&error))
        return (option.empty() ? std::string("параметр") : option) + ": недопустимое значение";
    return "командная строка не понята";
}

// --generate stands alone; --seed and --events only go with it.
void checkCombination(const TReplayOptions& options, const CLI::Option& generate, const CLI::Option& seed,
    const CLI::Option& events, const CLI::App& app)
{
    if (!generate) {
        if (seed || events)
            throw TReplayFailure(replayBadArguments, "--seed и --events задают упражнение: нужен --generate N");
        return;
    }
    if (*options.generate < 1 || *options.generate > maxGeneratedTasks)
        throw TReplayFailure(
            replayBadArguments, "--generate: число задач от 1 до " + std::to_string(maxGeneratedTasks));
    for (const char* name : {"scenario", "--log", "--stats", "--chart", "--why", "--expect", "--policy", "--quantum",
             "--aging", "--levels", "--allotment", "--boost", "--unblock-to-front", "--compare"}) {
        if (app.count(name) > 0)
            throw TReplayFailure(replayBadArguments,
                std::string("--generate пишет упражнение и не проигрывает: ")
                    + (name[0] == '-' ? name : "файл сценария") + " лишний");
    }
}

std::string policyNames()
{
    std::string names = "rule";
    for (const TPolicyKind kind : allPolicies)
        names += ", " + std::string(policyName(kind));
    return names;
}

// --quantum, --aging and the options of mlfq set up their own policy, or
// the rows of --compare.
void checkPolicy(const TReplayOptions& options, const CLI::App& app)
{
    if (options.policy != "rule" && !policyNamed(options.policy))
        throw TReplayFailure(replayBadArguments,
            "--policy: неизвестный алгоритм «" + terminalText(options.policy, 60) + "»; есть " + policyNames());
    if (options.aging && *options.aging < 1)
        throw TReplayFailure(replayBadArguments, "--aging: шаг старения — целое число тактов от 1");
    const bool comparing = !options.compare.empty();
    const bool mlfq = options.policy == "mlfq" || comparing;
    if (options.quantum && !mlfq && options.policy != "rr")
        throw TReplayFailure(
            replayBadArguments, "--quantum задаёт квант алгоритмов rr и mlfq: нужен --policy rr, mlfq или --compare");
    if (options.quantum && options.policy == "rr" && options.quantum->size() != 1)
        throw TReplayFailure(replayBadArguments, "--quantum: у rr один квант");
    if (options.quantum && options.policy == "rr" && options.quantum->front() < 1)
        throw TReplayFailure(replayBadArguments, "--quantum: квант — целое число тактов от 1");
    if (options.aging && options.policy != "aging" && !comparing)
        throw TReplayFailure(
            replayBadArguments, "--aging задаёт старение алгоритма aging: нужен --policy aging или --compare");
    for (const char* name : {"--levels", "--allotment", "--boost", "--unblock-to-front"}) {
        if (app.count(name) > 0 && !mlfq)
            throw TReplayFailure(
                replayBadArguments, std::string(name) + " задаёт алгоритм mlfq: нужен --policy mlfq или --compare");
    }
    if (mlfq) {
        if (const auto error = mlfqOptionsError(mlfqOptionsOf(options)))
            throw TReplayFailure(replayBadArguments, *error);
    }
    if (options.policy != "rule" && !options.expect.empty())
        throw TReplayFailure(replayBadArguments, "--expect проверяет ответ по правилу программы: --policy лишний");
}

// "10,20,40": whole numbers with commas between, no blanks.
std::function<void(const std::string&)> numberListInto(const char* option, std::optional<std::vector<int>>& list)
{
    return [option, &list](const std::string& text) {
        std::vector<int> values;
        std::size_t at = 0;
        while (at <= text.size()) {
            const std::size_t comma = std::min(text.find(',', at), text.size());
            int value = 0;
            const char* end = text.data() + comma;
            const auto [stop, error] = std::from_chars(text.data() + at, end, value);
            if (error != std::errc() || stop != end || comma == at)
                throw CLI::ValidationError(option, "not a list of whole numbers");
            values.push_back(value);
            at = comma + 1;
        }
        list = std::move(values);
    };
}

} // namespace

TCommandLine parseCommandLine(int argc, const char* const* argv)
{
    CLI::App app {"Проигрывает сценарий через планировщик заданий: журнал, статистика по задачам и диаграмма.",
        "scheduler-replay"};
    app.set_help_flag("-h,--help", "Показать эту справку и выйти");
    app.set_version_flag("--version", std::string("scheduler-replay " SCHEDULER_VERSION), "Показать версию и выйти");
    TCommandLine line;
    TReplayOptions& options = line.options;
    app.add_option("scenario", options.scenario, "Файл сценария; - или ничего: стандартный ввод");
    app.add_option("--log", options.log, "Журнал в TSV (- : стандартный вывод)");
    app.add_option("--stats", options.stats, "Статистика по задачам в TSV (- : стандартный вывод)");
    app.add_option("--chart", options.chart, "Диаграмма по тактам в SVG (- : стандартный вывод)");
    app.add_option("--why", options.why, "Причина каждого выбора в TSV: такт, задача, правило, следующая за ней")
        ->option_text("FILE");
    app.add_option("--expect", options.expect,
           "Проверить ответ: журнал (как --log), статистику (как --stats) или такт и выполняемую задачу")
        ->option_text("ANSWER.tsv");
    app.add_option("--policy", options.policy,
           "Алгоритм для --log, --stats, --chart, --why: rule (правило программы, по умолчанию), fifo, sjf, stcf, rr, "
           "priority, priority-preemptive, aging, mlfq")
        ->option_text("NAME");
    app.add_option_function<std::string>("--quantum", numberListInto("--quantum", options.quantum),
           "Квант rr в тактах (по умолчанию 1); у mlfq Q или Q1,Q2,… по уровням сверху вниз (по умолчанию 10)")
        ->option_text("Q");
    app.add_option(
           "--aging", options.aging, "Старение aging: +1 к приоритету за каждые K тактов ожидания (по умолчанию 10)")
        ->option_text("K");
    app.add_option("--levels", options.levels, "Уровней mlfq (по умолчанию 3)")->option_text("N");
    app.add_option_function<std::string>("--allotment", numberListInto("--allotment", options.allotment),
           "Квантов mlfq на уровне до спуска ниже: A или A1,A2,… (по умолчанию 1)")
        ->option_text("A");
    app.add_option("--boost", options.boost, "Подъём mlfq: все задачи наверх после каждых S тактов (0 — никогда)")
        ->option_text("S");
    app.add_flag("--unblock-to-front", options.unblockToFront,
        "mlfq: разблокированная задача встаёт в начало очереди своего уровня, а не в конец");
    app.add_option("--compare", options.compare,
           "Сравнение алгоритмов в TSV: отклик, оборот, ожидание, загрузка, пропускная способность, переключения")
        ->option_text("FILE");
    CLI::Option* generate = app.add_option("--generate", options.generate,
                                   "Написать упражнение из N задач на стандартный вывод вместо проигрывания")
                                ->option_text("N");
    CLI::Option* seed = app.add_option("--seed", options.seed, "Зерно упражнения (по умолчанию 1)")->option_text("S");
    CLI::Option* events
        = app.add_flag("--events", options.events, "В упражнении: прерывания, блокировки, правки и снятия задач");
    app.footer(
        std::string("Примеры:\n  scheduler-replay урок.scenario --log урок.tsv --stats урок-стат.tsv --chart урок.svg\n"
                    "  scheduler-replay --generate 5 --seed 42 --events > упражнение.scenario\n"
                    "  scheduler-replay упражнение.scenario --expect ответ.tsv --why почему.tsv\n")
        + statusesText + "Сообщение об ошибке — одна строка «scheduler-replay: ошибка: …».\n"
        + "Формат сценария: " + installedDocDir() + "/replay.md, примеры: " + installedDocDir() + "/examples/");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        line.text = app.help();
    } catch (const CLI::CallForAllHelp&) {
        line.text = app.help("", CLI::AppFormatMode::All);
    } catch (const CLI::CallForVersion& version) {
        line.text = std::string(version.what()) + "\n";
    } catch (const CLI::ParseError& error) {
        throw TReplayFailure(replayBadArguments, russianMessageOf(error, app));
    }
    checkCombination(options, *generate, *seed, *events, app);
    checkPolicy(options, app);
    return line;
}

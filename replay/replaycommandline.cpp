/*
 * Builds the tool's options from the command line, or the text to print when help or the version
 * is asked for. CLI11 splits the words and fills the fields, with validators here tightening what
 * it accepts; then come the checks it does not make, for empty values, options that need or
 * exclude each other, and the policy settings. A refused command line leaves as one TReplayFailure
 * with a Russian message, whether CLI11 or a check here refused it. The checks must run after the
 * parse, as they read both the filled fields and how often each option was given.
 */
#include "replaycommandline.h"

#include "exercisegenerator.h"
#include "policy.h"
#include "safetext.h"
#include "seedtext.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <system_error>

namespace {

constexpr const char* statusesText
    = "Коды выхода:\n"
      "  0  готово\n"
      "  1  модель сообщила об ошибках, проигрывание продолжено, выводы записаны\n"
      "  2  сценарий не читается или выходит за пределы; ничего не записано\n"
      "  3  журнал заполнен; записано всё до этого такта\n"
      "  4  ответ (--expect) не совпадает с проигрыванием\n"
      "  5  вывод не записан; ни один не изменён\n"
      "  6  не хватило памяти; ничего не записано\n"
      "  7  командная строка не понята\n"
      "  8  ответ (--expect) не читается ни в одном из видов\n"
      "С --result vpl и coderunner любой ответ даёт 0; с --check-class 0 — таблица записана.\n";

// Where the package put the documentation: under the prefix the program
// itself was installed in (PREFIX/bin/scheduler-replay gives
// PREFIX/share/doc/scheduler), as the package's prefix is chosen when it is
// made, not when the program is built; the Debian package's place otherwise.
std::string installedDocDir()
{
    // With the error code a link that can't be read does not throw but leads to the fallback
    // below. For /opt/x/bin/scheduler-replay the name of the parent directory is compared, and
    // when it matches, the documentation directory is put under /opt/x.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && program.parent_path().filename() == SCHEDULER_BIN_DIR)
        return (program.parent_path().parent_path() / SCHEDULER_DOC_DIR).string();
    return "/usr/" SCHEDULER_DOC_DIR;
}

// The option a CLI11 message starts with ("--log: 1 required TEXT missing").
std::string optionNamed(const std::string& message)
{
    // The leading dash is required as well as the colon, so that a message that merely contains a
    // colon is not cut into a false option name. An empty result means that the message names no
    // option.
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
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
        // The lookup takes the name from the message again, not `option`, which has been through
        // terminalText() for display. An option that isn't found gives null, and the message then
        // asks for one value.
        const CLI::Option* found = option.empty() ? nullptr : app.get_option_no_throw(optionNamed(error.what()));
        // Two values are expected by --check-class, which is set up with expected(2).
        const bool two = found && found->get_expected_min() == 2;
        return (option.empty() ? std::string("параметр") : option)
            + (two ? ": нужно два значения" : ": нужно одно значение");
    }
    if (dynamic_cast<const CLI::ValidationError*>(&error))
        return terminalText(error.what(), 200); // the tool's own validators speak Russian
    if (dynamic_cast<const CLI::ConversionError*>(&error))
        return (option.empty() ? std::string("параметр") : option) + ": недопустимое значение";
    return "командная строка не понята";
}

// CLI11 would take "0x10" or "1e1" as numbers, and "010" as eight: the
// tool's numbers are decimal, so leading zeros are dropped before CLI11
// reads them.
const CLI::Validator decimal(
    [](std::string& value) {
        // The sign is stepped over and kept: "-007" has its first other digit at 3, so two
        // characters are erased after the sign and "-7" remains. "0x10" is refused for its letter,
        // and so is a sign alone.
        const std::size_t sign = value.starts_with('-') || value.starts_with('+') ? 1 : 0;
        // An empty value passes here and is left to checkValues(), which names the option in its
        // message.
        if (value.empty())
            return std::string();
        if (value.size() == sign || value.find_first_not_of("0123456789", sign) != std::string::npos)
            return "ожидается десятичное число: " + terminalText(value, 60);
        // For a value of zeros alone the search finds nothing, and the minimum keeps the last
        // digit: "000" becomes "0", not an empty text.
        const std::size_t digits = std::min(value.find_first_not_of('0', sign), value.size() - 1);
        value.erase(sign, digits - sign);
        return std::string();
    },
    "");

// CLI11 would take "" as an option left out: the tool asks for a value.
void checkValues(const CLI::App& app)
{
    for (const CLI::Option* option : app.get_options()) {
        // An option that was not given has no results, so only values really written on the
        // command line are looked at. The positional is reported in words, as it has no dashed
        // name.
        for (const std::string& value : option->results()) {
            if (value.empty())
                throw TReplayFailure(replayBadArguments,
                    (option->get_positional() ? std::string("файл сценария") : option->get_name())
                        + ": пустое значение");
        }
    }
}

// CLI11's help in Russian: its own words translated, and the columns
// lined up by characters, as CLI11 pads by bytes and a Cyrillic letter
// takes two.
class TRussianHelp : public CLI::Formatter {
public:
    TRussianHelp()
    {
        label("Usage", "Использование");
        label("Positionals", "Аргументы");
        label("OPTIONS", "ПАРАМЕТРЫ");
        label("REQUIRED", "ОБЯЗАТЕЛЕН");
        label("TEXT", "ФАЙЛ");
    }

    std::string make_option(const CLI::Option* option, bool positional) const override
    {
        std::string line = "  " + make_option_name(option, positional) + make_option_opts(option);
        const std::size_t width = characters(line);
        // A line exactly as wide as the column also breaks, since it would leave no blank before
        // the description. The description then starts on the next line, indented to the same
        // column.
        if (width >= column_width_)
            line += "\n" + std::string(column_width_, ' ');
        else
            line += std::string(column_width_ - width, ' ');
        return line + make_option_desc(option) + "\n";
    }

private:
    static std::size_t characters(const std::string& text)
    {
        // In UTF-8 each byte of a character after its first has the form 10xxxxxx; leaving those
        // out counts characters. "ФАЙЛ" takes eight bytes and counts as four.
        return static_cast<std::size_t>(std::count_if(
            text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    }
};

// The forms of --result, as the number of their TResultForm for CLI11.
const CLI::Validator resultForms(
    [](std::string& value) {
        // The place of a name is the number CLI11 then converts to TResultForm, so this order must
        // stay that of the enumeration: "json" is replaced by "1".
        const char* const names[] = {"text", "json", "vpl", "coderunner"};
        for (std::size_t form = 0; form < std::size(names); ++form) {
            if (value == names[form]) {
                value = std::to_string(form);
                return std::string();
            }
        }
        return "ожидается text, json, vpl или coderunner: " + terminalText(value, 60);
    },
    "");

// Throws at the first of `names` that was given; `because` ends the message. The names must be
// those the options were added under, the positional's included.
void refuseWith(const CLI::App& app, std::initializer_list<const char*> names, const std::string& because)
{
    for (const char* name : names) {
        if (app.count(name) > 0)
            throw TReplayFailure(
                replayBadArguments, std::string(name[0] == '-' ? name : "файл сценария") + " лишний: " + because);
    }
}

// The need goes one way: `needed` may be given without any of `names`. Two options that need each
// other take two calls, as --class and --output-dir do.
void requireWith(const CLI::App& app, std::initializer_list<const char*> names, const char* needed)
{
    for (const char* name : names) {
        if (app.count(name) > 0 && app.count(needed) == 0)
            throw TReplayFailure(replayBadArguments, std::string(name) + " только вместе с " + needed);
    }
}

// --generate and --check-class stand alone; the others go with what they
// qualify.
void checkCombination(const TReplayOptions& options, const CLI::App& app)
{
    requireWith(app, {"--seed", "--events", "--class"}, "--generate");
    requireWith(app, {"--class"}, "--output-dir");
    requireWith(app, {"--output-dir"}, "--class");
    requireWith(app, {"--grades"}, "--check-class");
    requireWith(app, {"--result"}, "--expect");
    // This looks at the value, not at whether --result was given, so --max-grade with --result
    // text is refused too.
    if (app.count("--max-grade") > 0 && options.result != TResultForm::vpl)
        throw TReplayFailure(replayBadArguments, "--max-grade только вместе с --result vpl");
    const std::initializer_list<const char*> replayOnly
        = {"сценарий", "--log", "--stats", "--chart", "--why", "--expect", "--compare"};
    if (app.count("--check-class") > 0) {
        refuseWith(app, replayOnly, "--check-class проверяет ответы целой группы");
        refuseWith(app, {"--generate"}, "--check-class проверяет ответы целой группы");
    }
    // The checks from here on concern --generate alone; a replay or a class check is done with
    // this function at this point.
    if (!options.generate)
        return;
    if (*options.generate < 1 || *options.generate > maxGeneratedTasks)
        throw TReplayFailure(
            replayBadArguments, "--generate: число задач от 1 до " + std::to_string(maxGeneratedTasks));
    refuseWith(app, replayOnly, "--generate пишет упражнение и не проигрывает");
    if (app.count("--class") > 0)
        refuseWith(app, {"--seed"}, "с --class зерно упражнения — логин");
    else
        seedOfText(options.seed);
}

// A positive decimal number, at most 1000000, with a point before its decimals.
double gradeOf(const std::string& text)
{
    // "2.5" splits into "2" and "5", and "10" gets "0" for its decimals. "5." and ".5" are
    // refused, as one of their parts is empty, and so is a sign, which is not a digit.
    const std::size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    const std::string decimals = point == std::string::npos ? std::string("0") : text.substr(point + 1);
    // Seven digits are enough for 1000000, and the bound keeps an endless number away from the
    // conversion. std::stod is reached only when both parts are digits, so it has no malformed
    // text to throw on.
    const bool digits = !whole.empty() && !decimals.empty() && whole.size() <= 7
        && whole.find_first_not_of("0123456789") == std::string::npos
        && decimals.find_first_not_of("0123456789") == std::string::npos;
    const double value = digits ? std::stod(whole + "." + decimals.substr(0, 9)) : 0;
    if (!digits || value <= 0 || value > 1000000)
        throw TReplayFailure(replayBadArguments,
            "--max-grade: ожидается число больше 0 и не больше 1000000, например 10 или 2.5: "
                + terminalText(text, 60));
    return value;
}

// Used for the message about an unknown algorithm; taking the names from allPolicies keeps that
// list in step with the policies there are.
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
    // A comparison counts as using mlfq whatever --policy says, so the mlfq options are accepted
    // and checked with it as well.
    const bool mlfq = options.policy == "mlfq" || comparing;
    if (options.quantum && !mlfq && options.policy != "rr")
        throw TReplayFailure(
            replayBadArguments, "--quantum задаёт квант алгоритмов rr и mlfq: нужен --policy rr, mlfq или --compare");
    // This holds with --compare too: --policy rr with --quantum 10,20 is refused even though a
    // comparison could use both for mlfq. The single element it ensures is what the next check
    // reads with front().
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
    // Checked whenever mlfq takes part, even if none of its options was given, so the later code
    // gets settings that mlfqOptionsError() has accepted.
    if (mlfq) {
        if (const auto error = mlfqOptionsError(mlfqOptionsOf(options)))
            throw TReplayFailure(replayBadArguments, *error);
    }
    if (app.count("--check-class") > 0)
        refuseWith(app, {"--policy", "--compare"}, "--check-class проверяет ответы по правилу программы");
}

// "10,20,40": whole numbers with commas between, no blanks.
std::function<void(const std::string&)> numberListInto(const char* option, std::optional<std::vector<int>>& list)
{
    // `list` is captured by reference and filled only when CLI11 calls the function during the
    // parse, so the optional must still be in place then.
    return [option, &list](const std::string& text) {
        std::vector<int> values;
        std::size_t at = 0;
        // The end of the text counts as a comma. For "10,20" the pieces end at 2 and 5, and the
        // next start, 6, is past the size of 5. With "10," the next start is 3, equal to the size,
        // so the empty last piece is still read and refused.
        while (at <= text.size()) {
            const std::size_t comma = std::min(text.find(',', at), text.size());
            int value = 0;
            const char* end = text.data() + comma;
            // from_chars skips no blanks and reports a number too large for int as an error.
            // Comparing `stop` with the end of the piece catches what follows the digits, as in
            // "10x".
            const auto [stop, error] = std::from_chars(text.data() + at, end, value);
            if (error != std::errc() || stop != end || comma == at)
                throw CLI::ValidationError(
                    option, "ожидаются целые числа через запятую, например 10 или 10,20,40: " + terminalText(text, 60));
            values.push_back(value);
            at = comma + 1;
        }
        // Set only once the whole text has been read, so a list with a bad piece leaves the option
        // unset.
        list = std::move(values);
    };
}

} // namespace

TCommandLine parseCommandLine(int argc, const char* const* argv)
{
    CLI::App app {"Проигрывает сценарий через планировщик заданий: журнал, статистика по задачам и диаграмма.",
        "scheduler-replay"};
    app.formatter(std::make_shared<TRussianHelp>());
    // CLI11 copies these defaults into an option as it is added, so the group is named before the
    // options are.
    app.option_defaults()->group("Параметры");
    app.set_help_flag("-h,--help", "Показать эту справку и выйти");
    app.set_version_flag("--version", std::string("scheduler-replay " SCHEDULER_VERSION), "Показать версию и выйти");
    // The options below are bound to fields of this object by reference, so it has to exist before
    // they are added and stay in place until the parse is over.
    TCommandLine line;
    TReplayOptions& options = line.options;
    app.add_option("сценарий", options.scenario, "Файл сценария; - или ничего: стандартный ввод");
    app.add_option("--log", options.log, "Журнал в TSV (- : стандартный вывод)");
    app.add_option("--stats", options.stats, "Статистика по задачам в TSV (- : стандартный вывод)");
    app.add_option("--chart", options.chart, "Диаграмма по тактам в SVG (- : стандартный вывод)");
    app.add_option("--why", options.why, "Причина каждого выбора в TSV: такт, задача, правило, следующая за ней")
        ->option_text("ФАЙЛ");
    app.add_option("--expect", options.expect,
           "Проверить ответ: журнал (как --log), статистику (как --stats) или такт и выполняемую задачу")
        ->option_text("ОТВЕТ.tsv");
    app.add_option("--policy", options.policy,
           "Алгоритм для --log, --stats, --chart, --why: rule (правило программы, по умолчанию), fifo, sjf, stcf, rr, "
           "priority, priority-preemptive, aging, mlfq")
        ->option_text("ИМЯ");
    // The function throws CLI::ValidationError on a bad list, which comes out of the parse and is
    // reported like the other validators' messages.
    app.add_option_function<std::string>("--quantum", numberListInto("--quantum", options.quantum),
           "Квант rr в тактах (по умолчанию 1); у mlfq Q или Q1,Q2,… по уровням сверху вниз (по умолчанию 10)")
        ->option_text("Q");
    app.add_option(
           "--aging", options.aging, "Старение aging: +1 к приоритету за каждые K тактов ожидания (по умолчанию 10)")
        ->option_text("K")
        ->transform(decimal);
    app.add_option("--levels", options.levels, "Уровней mlfq (по умолчанию 3)")->option_text("N")->transform(decimal);
    app.add_option_function<std::string>("--allotment", numberListInto("--allotment", options.allotment),
           "Квантов mlfq на уровне до спуска ниже: A или A1,A2,… (по умолчанию 1)")
        ->option_text("A");
    app.add_option("--boost", options.boost, "Подъём mlfq: все задачи наверх после каждых S тактов (0 — никогда)")
        ->option_text("S")
        ->transform(decimal);
    app.add_flag("--unblock-to-front", options.unblockToFront,
        "mlfq: разблокированная задача встаёт в начало очереди своего уровня, а не в конец");
    app.add_option("--compare", options.compare,
           "Сравнение алгоритмов в TSV: отклик, оборот, ожидание, загрузка, пропускная способность, переключения")
        ->option_text("ФАЙЛ");
    app.add_option("--result", options.result,
           "Вид итога --expect: text (для человека, по умолчанию), json, vpl (оценка для VPL), coderunner")
        ->transform(resultForms)
        ->option_text("ВИД");
    // Kept as text through the parse, as gradeOf() has its own stricter reading of a number and
    // its own message.
    std::string maxGrade;
    app.add_option("--max-grade", maxGrade, "С --result vpl: оценка верного ответа (по умолчанию 10)")
        ->option_text("M");
    app.add_option(
           "--generate", options.generate, "Написать упражнение из N задач на стандартный вывод вместо проигрывания")
        ->option_text("N")
        ->transform(decimal);
    app.add_option("--seed", options.seed,
           "Зерно упражнения: десятичное число или любой текст, например логин (по умолчанию 1)")
        ->option_text("S");
    app.add_flag("--events", options.events, "В упражнении: прерывания, блокировки, правки и снятия задач");
    app.add_option("--class", options.roster,
           "С --generate: по упражнению на каждый логин списка группы (файл, логин в строке)")
        ->option_text("СПИСОК");
    app.add_option("--output-dir", options.outputDir, "С --class: папка для файлов ЛОГИН.scenario")
        ->option_text("ПАПКА");
    app.add_option("--check-class", options.checkClass,
           "Проверить ответы группы: ИМЯ.scenario из первой папки против ответа ИМЯ.* из второй; таблица CSV")
        ->expected(2)
        ->option_text("УПРАЖНЕНИЯ ОТВЕТЫ");
    app.add_option("--grades", options.grades, "С --check-class: таблица в файл, сводка на стандартный вывод")
        ->option_text("ФАЙЛ");
    app.footer(
        std::string("Примеры:\n  scheduler-replay урок.scenario --log урок.tsv --stats урок-стат.tsv --chart урок.svg\n"
                    "  scheduler-replay --generate 5 --seed 42 --events > упражнение.scenario\n"
                    "  scheduler-replay упражнение.scenario --expect ответ.tsv --why почему.tsv\n"
                    "  scheduler-replay --generate 8 --events --class группа.txt --output-dir упражнения\n"
                    "  scheduler-replay упражнение.scenario --expect ответ.tsv --result vpl --max-grade 5\n"
                    "  scheduler-replay --check-class упражнения ответы --grades оценки.csv\n")
        + statusesText + "Сообщение об ошибке — одна строка «scheduler-replay: ошибка: …».\n"
        + "Формат сценария: " + installedDocDir() + "/replay.md, примеры: " + installedDocDir() + "/examples/");
    try {
        // Help and version requests arrive as exceptions that derive from ParseError, so their
        // handlers must stand before the general one, which would report them as errors.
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
    // Help or version text ends the work here, before the checks, so the options returned with it
    // are unchecked.
    if (line.text)
        return line;
    // Empty values are reported first. The grade is read after the combinations, so --max-grade
    // without --result vpl is refused for that, whatever its number is.
    checkValues(app);
    checkCombination(options, app);
    if (app.count("--max-grade") > 0)
        options.maxGrade = gradeOf(maxGrade);
    checkPolicy(options, app);
    return line;
}

#include "commandline.h"

#include "safetext.h"

#include <CLI/CLI.hpp>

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
    app.footer(std::string(statusesText) + "Сообщение об ошибке — одна строка «scheduler-replay: ошибка: …».\n"
        + "Формат сценария и примеры: " SCHEDULER_DOC_DIR "/replay.md");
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
    return line;
}

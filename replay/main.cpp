#include "replaytool.h"

#include <CLI/CLI.hpp>

#include <iostream>

int main(int argc, char** argv)
{
    CLI::App app {"Проигрывает сценарий через планировщик заданий: журнал, статистика по задачам и диаграмма.",
        "scheduler-replay"};
    app.set_help_flag("-h,--help", "Показать эту справку и выйти");
    app.set_version_flag("--version", std::string("scheduler-replay " SCHEDULER_VERSION), "Показать версию и выйти");
    TReplayOptions options;
    app.add_option("scenario", options.scenario, "Файл сценария; - или ничего: стандартный ввод");
    app.add_option("--log", options.log, "Журнал в TSV (- : стандартный вывод)");
    app.add_option("--stats", options.stats, "Статистика по задачам в TSV");
    app.add_option("--chart", options.chart, "Диаграмма по тактам в SVG");
    app.footer("Коды выхода: 0 готово, 1 были ошибки модели или вывода, 2 строка сценария не читается, "
               "3 журнал заполнен.\nФормат сценария: docs/replay.md");
    CLI11_PARSE(app, argc, argv);
    return replayScenario(options, std::cin, std::cout, std::cerr);
}

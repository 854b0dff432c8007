// Renders "Диаграмма и статистика" after a short run with an interruption
// and a blocked task into the PNG file named by the first argument
// (docs/analysis.png):
//   QT_QPA_PLATFORM=offscreen build/tools/render_analysis docs/analysis.png
#include "analysiswindow.h"
#include "formstyle.h"
#include "timelineview.h"
#include "unit1.h"

#include <QApplication>
#include <QPixmap>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // The exit code is 2 without a file name, 1 if the picture cannot be written and 0 on success.
    if (argc < 2)
        return 2;
    applyClassicStyle(application);
    TForm1 form;
    TSession& session = form.session();
    const struct {
        const char* name;
        int actions;
        int priority;
    } tasks[] = {{"Компиляция", 6, 30}, {"Резервная копия", 9, 20}, {"Отчёт", 4, 20}, {"Индексация", 12, 5}};
    for (const auto& task : tasks)
        session.addTask(task.name, task.actions, task.priority);
    session.start();
    // The clock is simulated: it starts at 9 * 3600 = 32400, which is 09:00:00, and each tick
    // takes the next second. The 35 ticks below end at 09:00:34 whatever the real time is, so the
    // picture shows the same times on every run.
    int second = 9 * 3600;
    auto tick = [&](int times) {
        for (int i = 0; i < times; ++i)
            form.dispatch([&] { session.tick(TTimeOfDay::fromSecondsOfDay(static_cast<std::uint32_t>(second++))); });
    };
    tick(3);
    form.dispatch([&] { session.interrupt(); });
    tick(6);
    TTaskEdit block;
    block.blocked = true;
    form.dispatch([&] { session.editLine(3, block); });
    tick(12);
    session.addTask("Архивация", 5, 25);
    tick(14);
    form.showAnalysis();
    // Dereferenced without a check, so showAnalysis() has to come first.
    TAnalysisWindow& window = *form.analysisWindow();
    window.resize(900, 560);
    window.refresh();
    window.timeline().setFocus();
    window.timeline().moveCursor(1, 5);
    // The picture format follows from the suffix of the file name, which arrives in the system's
    // local encoding.
    return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}

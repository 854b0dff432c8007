// Figures of the real window, meant to run under Xvfb with the xcb
// platform. Prints one line per figure: "figure <name> <value>", and the
// series for the plot as "series <kind> <log rows> <tick+refresh us> <bytes>".
// With SCHEDULER_BENCH_BRIEF set the sustained runs last 0.2 s instead of
// 10 s, so that CI can run every figure once to see that none crashes.
#include "analysiswindow.h"
#include "comparisonpage.h"
#include "formstyle.h"
#include "heap.h"
#include "listbox.h"
#include "logfill.h"
#include "logtablemodel.h"
#include "logview.h"
#include "qtext.h"
#include "spinedit.h"
#include "statisticsmodel.h"
#include "statuslog.h"
#include "tasklistmodel.h"
#include "taskstatistics.h"
#include "ticker.h"
#include "timelineview.h"
#include "unit1.h"

#include <QAbstractTableModel>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

void figure(const char* name, double value)
{
    std::printf("figure %s %.3f\n", name, value);
    // Flushed at once, so that figures already printed reach a pipe or a file even if a later
    // measurement crashes.
    std::fflush(stdout);
}

// "figure <name>_<tasks>_tasks <value>"
void figureAt(const char* name, int tasks, double value)
{
    // For example, the name "analysis_log_repaint_ms" with 10 tasks and the value 0.5 gives
    // "figure analysis_log_repaint_ms_10_tasks 0.500".
    std::printf("figure %s_%d_tasks %.3f\n", name, tasks, value);
    std::fflush(stdout);
}

// User plus system time of the whole process, with all its threads, since it started. It is of use
// as the difference of two calls around the measured work.
double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::unique_ptr<TForm1> shownForm(int tasks)
{
    auto form = std::make_unique<TForm1>();
    for (int i = 0; i < tasks; ++i) {
        const std::string name = "Задача " + std::to_string(i);
        form->session().addTask(name, 1000000, 1 + i % 1000);
    }
    form->show();
    form->dispatch([] {});
    QElapsedTimer waited;
    waited.start();
    while (!(form->windowHandle() && form->windowHandle()->isExposed()) && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    QApplication::processEvents();
    return form;
}

// A window that does not show in 5 s gets a warning on stderr and the measurement goes on, which
// keeps stdout to the result lines.
void waitUntilShown(QWidget* window)
{
    if (!QTest::qWaitForWindowExposed(window, 5000))
        std::fprintf(stderr, "%s did not show\n", qPrintable(window->objectName()));
}

// The second window closed, open as Ctrl+T opens it, or open on its page "Сравнение".
enum class TSecondWindow { closed, open, comparison };

void openAnalysis(TForm1& form, TSecondWindow shown)
{
    if (shown == TSecondWindow::closed)
        return;
    form.showAnalysis();
    if (shown == TSecondWindow::comparison)
        form.analysisWindow()->tabs().setCurrentWidget(form.analysisWindow()->comparisonPage());
    waitUntilShown(form.analysisWindow());
    QApplication::processEvents();
}

const char* withAnalysis(TSecondWindow shown)
{
    switch (shown) {
    case TSecondWindow::open: return "_analysis";
    case TSecondWindow::comparison: return "_comparison";
    case TSecondWindow::closed: break;
    }
    return "";
}

// Sets the interval through the spin box, as a user would. The object name must match the one in
// the form, because findChild() returns null for an unknown name.
void setInterval(TForm1& form, int milliseconds)
{
    form.findChild<TSpinEdit*>(QStringLiteral("numInterval"))->setValue(milliseconds);
}

// Timers and paint events keep being served while this waits, so a started form ticks as it does
// in the program.
void runEventLoopFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Works back from log rows to whole ticks, leaving out the header row: 51 rows with 10 tasks are
// (51 - 1) / 10 = 5 ticks. This holds while the number of listed tasks stays the same, as each
// tick writes one row per task.
int ticksLogged(TForm1& form, int tasks)
{
    return (form.scheduler().log().rowCount() - 1) / tasks;
}

int sustainedRunMs()
{
    return qEnvironmentVariableIsSet("SCHEDULER_BENCH_BRIEF") ? 200 : 10000;
}

// How long each repaint of a window takes (its update request: every
// widget of it painted and the backing store flushed), the worst and the
// median, in milliseconds.
class TRepaintTimer : public QObject {
public:
    explicit TRepaintTimer(QWidget* window) : window_(window) { window_->installEventFilter(this); }
    ~TRepaintTimer() override { window_->removeEventFilter(this); }
    double worstMs() const { return samples_.empty() ? 0 : *std::ranges::max_element(samples_); }
    double medianMs()
    {
        if (samples_.empty())
            return 0;
        std::ranges::nth_element(samples_, samples_.begin() + static_cast<std::ptrdiff_t>(samples_.size() / 2));
        return samples_[samples_.size() / 2];
    }

protected:
    // The request is handed on from here once, so that its whole handling is timed.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_ || event->type() != QEvent::UpdateRequest || inside_)
            return false;
        inside_ = true;
        QElapsedTimer timer;
        timer.start();
        QCoreApplication::sendEvent(watched, event);
        samples_.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        inside_ = false;
        return true;
    }

private:
    QWidget* window_;
    bool inside_ = false;
    std::vector<double> samples_;
};

void sustainedRateWithTenTasks(TSecondWindow analysisOpen)
{
    auto form = shownForm(10);
    openAnalysis(*form, analysisOpen);
    setInterval(*form, 1);
    std::unique_ptr<TRepaintTimer> repaints;
    if (analysisOpen != TSecondWindow::closed)
        repaints = std::make_unique<TRepaintTimer>(form->analysisWindow());
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    form->dispatch([&] { form->btnStartClick(); });
    runEventLoopFor(sustainedRunMs());
    const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    const std::string suffix = withAnalysis(analysisOpen);
    figure(("ticks_per_second_10_tasks" + suffix).c_str(), ticksLogged(*form, 10) / seconds);
    figure(("cpu_share_10_tasks" + suffix).c_str(), (cpuSeconds() - cpuBefore) / seconds);
    if (repaints) {
        figure(("repaint_worst_ms_10_tasks" + suffix).c_str(), repaints->worstMs());
        figure(("repaint_median_ms_10_tasks" + suffix).c_str(), repaints->medianMs());
    }
}

// The floor of the CPU share above: a bare window on the same platform
// whose label counts at 60 Hz, each count painted.
void countingLabelAtSixtyHertz()
{
    QLabel label(QStringLiteral("0"));
    label.resize(200, 40);
    label.show();
    waitUntilShown(&label);
    int count = 0;
    QTimer counter;
    counter.setTimerType(Qt::PreciseTimer);
    QObject::connect(&counter, &QTimer::timeout, &label, [&] { label.setNum(++count); });
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    counter.start(1000 / 60);
    runEventLoopFor(sustainedRunMs());
    const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    figure("cpu_share_counting_label_60_hz", (cpuSeconds() - cpuBefore) / seconds);
    figure("counts_per_second_counting_label", count / seconds);
}

// Each timeout performs the ticks due since the last one, so the rate is
// taken between the ends of the first and of the last timeout that the log
// had room for; the last batch, cut short by the full log, and the error
// box that follows are reported on their own.
void rateWithThousandTasksUntilFull(TSecondWindow analysisOpen)
{
    constexpr int tasks = 1000;
    auto form = shownForm(tasks);
    openAnalysis(*form, analysisOpen);
    setInterval(*form, 1);
    QElapsedTimer wall;
    qint64 firstBatchEnd = -1;
    int ticksAfterFirstBatch = 0;
    qint64 lastFullBatchEnd = 0;
    int ticksBeforeLastFullBatch = 0;
    double secondsToFull = 0;
    QObject::connect(&form->ticker(), &TTicker::timeout, form.get(), [&](int) {
        const int ticks = ticksLogged(*form, tasks);
        if (!form->scheduler().ticking())
            return;
        if (firstBatchEnd < 0) {
            firstBatchEnd = wall.nsecsElapsed();
            ticksAfterFirstBatch = ticks;
        }
        lastFullBatchEnd = wall.nsecsElapsed();
        ticksBeforeLastFullBatch = ticks;
    });
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (secondsToFull == 0)
                secondsToFull = static_cast<double>(wall.nsecsElapsed()) / 1e9;
            box->accept();
        }
    });
    closer.start(1);
    QEventLoop loop;
    QTimer done;
    QObject::connect(&done, &QTimer::timeout, [&] {
        if ((secondsToFull > 0 && !QApplication::activeModalWidget()) || wall.elapsed() > 30000)
            loop.quit();
    });
    done.start(10);
    wall.start();
    form->dispatch([&] { form->btnStartClick(); });
    loop.exec();
    const double seconds = static_cast<double>(lastFullBatchEnd - firstBatchEnd) / 1e9;
    const std::string suffix = withAnalysis(analysisOpen);
    figure(("ticks_per_second_1000_tasks_to_full" + suffix).c_str(),
        (ticksBeforeLastFullBatch - ticksAfterFirstBatch) / seconds);
    figure(("ticks_until_full_1000_tasks" + suffix).c_str(), ticksLogged(*form, tasks));
    figure(("seconds_from_start_until_full_1000_tasks" + suffix).c_str(), secondsToFull);
}

void fillLog(TForm1& form, int rows)
{
    test_support::fillLogTo(form.session(), rows);
}

// One tick of the listed tasks and the refresh it causes, painted at once.
double tickAndRefreshUs(TForm1& form, int repetitions)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < repetitions; ++i) {
        form.dispatch([&] { form.tickerTimer(1); });
        // repaint() paints before it returns, while update() would leave the painting to the event
        // loop, outside the measured time.
        form.repaint();
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e3 / repetitions;
}

// Compares the same work over a short log and over a nearly full one. A ratio near 1 means that
// the cost does not grow with the log.
void refreshCost()
{
    auto empty = shownForm(10);
    const double atEmpty = tickAndRefreshUs(*empty, 300);
    // The first form goes before the second is built, so that two live windows do not share the
    // measurement.
    empty.reset();
    auto full = shownForm(10);
    // Leaves room for exactly the 300 ticks of 10 tasks measured below, 3000 rows. More
    // repetitions need more room here, or the log fills up in the middle of the run.
    fillLog(*full, TStatusLog::capacity - 3000);
    full->dispatch([] {});
    const double atFull = tickAndRefreshUs(*full, 300);
    figure("refresh_ms_empty_log", atEmpty / 1000);
    figure("refresh_ms_full_log", atFull / 1000);
    figure("refresh_ratio_full_to_empty", atFull / atEmpty);
}

void taskListOfTenThousand()
{
    auto form = shownForm(10000);
    auto* list = form->findChild<TListBox*>(QStringLiteral("listTasks"));
    TSession& session = form->session();
    const int repetitions = 200;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < repetitions; ++i) {
        form->dispatch([&] { session.addTask("новая", 1, 1); });
        list->repaint();
    }
    figure("list_add_ms_10000_tasks", static_cast<double>(timer.nsecsElapsed()) / 1e6 / repetitions);
    timer.restart();
    for (int i = 0; i < repetitions; ++i) {
        form->dispatch([&] { session.removeLine(i * 37 % session.scheduler().tasks().count()); });
        list->repaint();
    }
    figure("list_remove_ms_10000_tasks", static_cast<double>(timer.nsecsElapsed()) / 1e6 / repetitions);

    QListWidget naive;
    naive.resize(217, 153);
    naive.show();
    QStringList lines;
    for (int i = 0; i < 10000; ++i)
        lines << QStringLiteral("Задача %1").arg(i);
    timer.restart();
    for (int i = 0; i < 10; ++i) {
        naive.clear();
        naive.addItems(lines);
        naive.doItemsLayout();
        naive.repaint();
    }
    figure("baseline_list_refill_ms_10000_tasks", static_cast<double>(timer.nsecsElapsed()) / 1e6 / 10);
}

// A repaint and a key press in "Имя:" holding `name`, in milliseconds.
std::pair<double, double> nameFieldCosts(TForm1& form, const QString& name)
{
    // The text is set and painted once before the clock starts, so first is the cost of repainting
    // an unchanged name and second that of a cursor key with its repaint.
    auto* field = form.findChild<QLineEdit*>(QStringLiteral("txtName"));
    field->setText(name);
    field->setFocus();
    field->setCursorPosition(0);
    field->repaint();
    const int repetitions = 20;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < repetitions; ++i)
        field->repaint();
    const double repaintMs = static_cast<double>(timer.nsecsElapsed()) / 1e6 / repetitions;
    timer.restart();
    for (int i = 0; i < repetitions; ++i) {
        // Right and Left alternate, so the cursor moves between positions 0 and 1. The text stays
        // as it is, and each press moves the cursor and gives the field something to redraw.
        QKeyEvent press(QEvent::KeyPress, i % 2 ? Qt::Key_Left : Qt::Key_Right, Qt::NoModifier);
        // sendEvent() calls the field's handler directly and returns when it is done, so no wait
        // in the event queue is measured.
        QApplication::sendEvent(field, &press);
        field->repaint();
    }
    const double keyMs = static_cast<double>(timer.nsecsElapsed()) / 1e6 / repetitions;
    return {repaintMs, keyMs};
}

// Compares a name of six letters with one of 10 * 1024 * 1024 characters. The lengths in between
// are printed as "info" lines, apart from the figures, to show how the cost grows.
void hugeNameInTheNameField()
{
    auto form = shownForm(0);
    const auto [shortRepaint, shortKey] = nameFieldCosts(*form, QStringLiteral("Задача"));
    for (const int length : {1000, 4000, 16000}) {
        const auto [repaint, key] = nameFieldCosts(*form, QString(length, u'я'));
        std::printf("info name field of %d characters: repaint %.3f ms, key %.3f ms\n", length, repaint, key);
    }
    const auto [hugeRepaint, hugeKey] = nameFieldCosts(*form, QString(10 * 1024 * 1024, u'я'));
    figure("name_field_repaint_ms_short", shortRepaint);
    figure("name_field_repaint_ms_10mb", hugeRepaint);
    figure("name_field_key_ms_short", shortKey);
    figure("name_field_key_ms_10mb", hugeKey);
    // The worse of the two ratios counts: if repainting takes 1.5 times as long and a key 1.2
    // times, the figure is 1.5.
    figure("name_field_ratio_10mb_to_short", std::max(hugeRepaint / shortRepaint, hugeKey / shortKey));
    // Typing changes the text, which QLineEdit lays out whole again.
    auto* field = form->findChild<QLineEdit*>(QStringLiteral("txtName"));
    // The field still holds the 10 MB name from the last nameFieldCosts() call, so this is the
    // cost of one edit to it.
    QElapsedTimer timer;
    timer.start();
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(field, &typed);
    field->repaint();
    std::printf(
        "info one character typed into a 10 MB name: %.1f ms\n", static_cast<double>(timer.nsecsElapsed()) / 1e6);
}

// Qt's own answer to the list box: a QListView with uniform item sizes over
// the same list model, fed the same way.
void listViewOfTenThousand()
{
    TTaskList tasks;
    for (int i = 0; i < 10000; ++i) {
        const std::string name = "Задача " + std::to_string(i);
        tasks.add(name, makeTask(name, 1, 1));
    }
    TTaskListModel model;
    // The model learns of changes to the list through sync(), so each later change is followed by
    // one, inside the measured time.
    model.sync(tasks);
    QListView view;
    view.setUniformItemSizes(true);
    view.setModel(&model);
    view.resize(217, 153);
    view.show();
    QApplication::processEvents();
    const int repetitions = 200;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < repetitions; ++i) {
        tasks.add("новая", makeTask("новая", 1, 1));
        model.sync(tasks);
        // Forces the layout that QListView would otherwise leave to the event loop, as for the
        // QListWidget baseline.
        view.doItemsLayout();
        view.repaint();
    }
    figure("listview_add_ms_10000_tasks", static_cast<double>(timer.nsecsElapsed()) / 1e6 / repetitions);
    timer.restart();
    for (int i = 0; i < repetitions; ++i) {
        // The same positions as in taskListOfTenThousand(), so that the two removal figures can be
        // compared.
        tasks.removeAt(i * 37 % tasks.count());
        model.sync(tasks);
        view.doItemsLayout();
        view.repaint();
    }
    figure("listview_remove_ms_10000_tasks", static_cast<double>(timer.nsecsElapsed()) / 1e6 / repetitions);
}

// One timeout's batch of ticks at 1 ms (the pacer wakes about every 16 ms)
// with 1000 listed tasks, and the refresh it causes, painted at once. Run
// on an accessibility bus it is reported as the cost with a screen reader.
void batchWithThousandTasks()
{
    const bool onBus = qEnvironmentVariableIsSet("SCHEDULER_ON_PRIVATE_BUS");
    // Accessibility is switched on over the bus some time after the program starts, so it is
    // waited for, up to 10 s, before the form is built.
    if (onBus && !QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000))
        std::fprintf(stderr, "the accessibility bus did not answer\n");
    auto form = shownForm(1000);
    form->dispatch([&] { form->btnStartClick(); });
    // 40 batches of 16 ticks with 1000 tasks write 640,000 rows, which the log's 1,048,560 can
    // hold.
    const int repetitions = 40;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < repetitions; ++i) {
        form->dispatch([&] { form->tickerTimer(16); });
        form->repaint();
        // Work that a batch leaves in the event queue is carried out before the next one and
        // counts towards its cost.
        QApplication::processEvents();
    }
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6 / repetitions;
    // The name follows the actual state of accessibility and not the environment variable: if the
    // bus did not answer, the figure is reported under the plain name.
    figure(QAccessible::isActive() ? "batch16_ms_1000_tasks_accessible" : "batch16_ms_1000_tasks", ms);
}

// Qt's own answer to the grid: a QTableView with fixed sections over a
// table model of the same log, told of new rows once per refresh.
class TPlainLogModel : public QAbstractTableModel {
public:
    // Keeps a reference to the log, which must therefore outlive the model. Rows already in the
    // log count as shown from the start.
    explicit TPlainLogModel(const TStatusLog& log) : log_(log), shownRows_(log.rowCount()) { }
    // Gives the number of rows the view has been told of, not the log's own, which may have grown
    // since. A view relies on the count changing between beginInsertRows() and endInsertRows(). A
    // valid parent has no rows, as the table is flat.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : shownRows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || role != Qt::DisplayRole)
            return {};
        // cell() takes the column first, the reverse of the usual order in Qt.
        return toQString(log_.cell(index.column(), index.row()));
    }
    // Announces the rows appended since the last call as one insertion. It is meant for a log that
    // grows: rows taken away are not announced as removed.
    void refresh()
    {
        // With nothing new the last row would come before the first, a range that
        // beginInsertRows() does not accept.
        if (log_.rowCount() == shownRows_)
            return;
        // Both ends are inclusive: with 1 row shown and 1001 in the log, rows 1 to 1000 are
        // announced.
        beginInsertRows({}, shownRows_, log_.rowCount() - 1);
        shownRows_ = log_.rowCount();
        endInsertRows();
    }

private:
    const TStatusLog& log_;
    int shownRows_;
};

void tableViewOverTheLog()
{
    // 50 ticks of 1000 tasks need 50,000 rows, so the 60,000 left free keep the nearly full log
    // from filling up.
    for (const int rows : {1, TStatusLog::capacity - 60000}) {
        TScheduler scheduler;
        for (int i = 0; i < 1000; ++i) {
            const std::string name = "Задача " + std::to_string(i);
            scheduler.tasks().add(name, makeTask(name, 1000000, static_cast<std::int16_t>(1 + i % 1000)));
        }
        test_support::fillLogTo(scheduler.log(), rows);
        // Scheduler, model and view are declared in this order so that they are destroyed in
        // reverse: the view before its model, the model before the log it refers to.
        TPlainLogModel model(scheduler.log());
        QTableView view;
        // Fixed sections spare the view from measuring cell contents, which could otherwise
        // outweigh the cost of the new rows.
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.verticalHeader()->setDefaultSectionSize(24);
        view.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.setModel(&model);
        view.resize(217, 120);
        view.show();
        QApplication::processEvents();
        scheduler.start();
        const int repetitions = 50;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < repetitions; ++i) {
            scheduler.tick({});
            model.refresh();
            view.repaint();
        }
        figure(rows == 1 ? "tableview_tick_refresh_ms_empty_log" : "tableview_tick_refresh_ms_full_log",
            static_cast<double>(timer.nsecsElapsed()) / 1e6 / repetitions);
    }
}

// A session run to a full log through its commands (but for `roomLeft`
// rows), with the statistics the main window keeps: `tasks` tasks that
// never finish.
struct TFullRun {
    // The session is given the address of the statistics next to it, so a run has to stay where it
    // was built: callers keep it as a local or behind a unique_ptr.
    TSession session;
    TTaskStatistics statistics;
    int clock = 0;

    explicit TFullRun(int tasks, bool observed = true, int roomLeft = 0)
    {
        session.writeLogHeader();
        // Added before the first task, so that the statistics see the run from its beginning.
        if (observed)
            session.addObserver(&statistics);
        addTasks(tasks);
        session.start();
        // With 1000 tasks and roomLeft 60,000 the loop goes on while 61,000 rows are free, so it
        // ends with at least 60,000 and fewer than 61,000 left.
        while (session.scheduler().log().hasRoomFor(tasks + roomLeft)) {
            // A task has at most a million actions: one alone finishes before the log is full.
            if (session.scheduler().tasks().count() == 0)
                addTasks(tasks);
            tick();
        }
    }
    void addTasks(int tasks)
    {
        for (int i = 0; i < tasks; ++i)
            session.addTask("Задача " + std::to_string(i), 1000000, 1 + i % 1000);
    }
    // The clock wraps at midnight, keeping the argument within 0 to 86,399. It matters with one
    // task, where filling the log takes over a million ticks, more than twelve days of seconds.
    void tick() { session.tick(TTimeOfDay::fromSecondsOfDay(static_cast<std::uint32_t>(clock++ % 86400))); }
};

// Calls paint once unmeasured, to get first-time work out of the way, and then 20 times on the
// clock. A paint that adds rows therefore needs room for 21 rounds.
template <class Paint> double msPerRepaint(Paint&& paint)
{
    paint();
    const int repetitions = 20;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < repetitions; ++i)
        paint();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6 / repetitions;
}

// A repaint of each of the window's views over a full log: the newest
// ticks at the default zoom, and the whole run zoomed out into bands, which
// reads every row of the log.
void analysisRepaints()
{
    // The log is as long in the three cases but spans very different runs: about a million ticks
    // with one task, 1048 with a thousand.
    for (const int tasks : {1, 10, 1000}) {
        TFullRun run(tasks);
        TAnalysisWindow window(run.session, run.statistics);
        window.resize(1000, 700);
        window.show();
        waitUntilShown(&window);
        window.refresh();
        QApplication::processEvents();
        TTimelineView& timeline = window.timeline();
        figureAt("analysis_timeline_repaint_ms", tasks, msPerRepaint([&] { timeline.viewport()->repaint(); }));
        int level = 0;
        // Raises the zoom level until the run's bands fit into 700 pixels or the last level is
        // reached. Each step changes both bands() and cellWidth, so the product is worked out
        // anew.
        while (level < TTimelineView::zoomLevels() - 1 && timeline.bands() * timeline.zoom().cellWidth > 700)
            timeline.setZoomLevel(++level);
        figureAt(
            "analysis_timeline_whole_run_repaint_ms", tasks, msPerRepaint([&] { timeline.viewport()->repaint(); }));
        figureAt("analysis_log_repaint_ms", tasks, msPerRepaint([&] { window.logView().viewport()->repaint(); }));
        // The view must be on the current tab: repaint() does nothing for a hidden widget.
        window.tabs().setCurrentWidget(&window.statisticsView());
        QApplication::processEvents();
        figureAt("analysis_statistics_repaint_ms", tasks, msPerRepaint([&] {
            // The figures are brought up to date within the measured time, so this is the cost of
            // a refresh and not of painting alone.
            window.statisticsModel().refresh();
            window.statisticsView().viewport()->repaint();
        }));
    }
}

// What a full log costs beyond the log itself: the statistics' row index,
// which the main window keeps whether the analysis window is open or not,
// and the open window over it; and Qt's table view over the same log.
void analysisBytesPerRow(int tasks)
{
    // Works by differences in heap use: a run without statistics gives the log's share, which is
    // then taken off the same run with statistics, and off that run with the window open.
    std::size_t before = test_support::heapInUse();
    auto bare = std::make_unique<TFullRun>(tasks, false);
    const std::size_t logBytes = test_support::heapInUse() - before;
    const int rows = bare->session.scheduler().log().rowCount();
    // Freed before the next reading, or its memory would be part of the new starting point and its
    // release would distort the difference.
    bare.reset();
    before = test_support::heapInUse();
    auto observed = std::make_unique<TFullRun>(tasks);
    const std::size_t observedBytes = test_support::heapInUse() - before;
    auto window = std::make_unique<TAnalysisWindow>(observed->session, observed->statistics);
    window->show();
    waitUntilShown(window.get());
    window->refresh();
    QApplication::processEvents();
    // Counted from the same starting point as observedBytes, so the open window's figure includes
    // the statistics too.
    const std::size_t openBytes = test_support::heapInUse() - before;
    figureAt("analysis_bytes_per_row_window_closed", tasks, static_cast<double>(observedBytes - logBytes) / rows);
    figureAt("analysis_bytes_per_row_window_open", tasks, static_cast<double>(openBytes - logBytes) / rows);
    // The window goes before the table is measured, while the observed run stays alive because the
    // table's model reads its log.
    window.reset();

    before = test_support::heapInUse();
    TPlainLogModel model(observed->session.scheduler().log());
    auto table = std::make_unique<QTableView>();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->hide();
    table->setModel(&model);
    table->show();
    waitUntilShown(table.get());
    QApplication::processEvents();
    figureAt("tableview_bytes_per_row_full_log", tasks, static_cast<double>(test_support::heapInUse() - before) / rows);
}

// The window's log view beside Qt's table view above: a tick of 1000
// tasks, the view told of its rows and painted, nearly full.
void logViewTickAndRefresh()
{
    // The 21 calls made by msPerRepaint() add 21,000 rows, well within the 60,000 left free.
    TFullRun run(1000, true, 60000);
    TLogTableModel model(run.session.scheduler().log(), run.statistics);
    TLogView view(model);
    view.resize(600, 400);
    view.show();
    waitUntilShown(&view);
    QApplication::processEvents();
    // The order matters: the tick adds rows, refresh() tells the view of them, and the repaint
    // then shows them.
    figure("analysis_log_view_tick_refresh_ms_full_log", msPerRepaint([&] {
        run.tick();
        view.refresh();
        view.viewport()->repaint();
    }));
}

// Tick cost and memory against the log's length, for the program and for
// rows of four strings in a QTableWidget, both with 1000 listed tasks.
void seriesAgainstLogLength()
{
    constexpr int tasks = 1000;
    for (int rows : {1, 131072, 262144, 393216, 524288, 655360, 786432, 917504, TStatusLog::capacity - 60000}) {
        // Read before the form exists, so the bytes of the series include the window and its 1000
        // tasks besides the log.
        const std::size_t before = test_support::heapInUse();
        auto form = shownForm(tasks);
        fillLog(*form, rows);
        form->dispatch([] {});
        const std::size_t bytes = test_support::heapInUse() - before;
        // 50 ticks add 50,000 rows, so even the longest log of the series, 60,000 below capacity,
        // has room for them.
        const double us = tickAndRefreshUs(*form, 50);
        std::printf("series program %d %.1f %zu\n", rows, us, bytes);
        std::fflush(stdout);
    }
    for (int rows : {1, 32768, 65536, 131072, 196608, 262144}) {
        const std::size_t before = test_support::heapInUse();
        auto table = std::make_unique<QTableWidget>(0, 4);
        table->resize(217, 120);
        table->show();
        auto appendRows = [&](int count, const QString& name) {
            const int first = table->rowCount();
            // The table grows once for the whole block, and the rows are filled afterwards. It
            // takes ownership of the items passed to setItem().
            table->setRowCount(first + count);
            for (int row = first; row < first + count; ++row) {
                table->setItem(row, 0, new QTableWidgetItem(name));
                table->setItem(row, 1, new QTableWidgetItem(QStringLiteral("100")));
                table->setItem(row, 2, new QTableWidgetItem(QStringLiteral("Готов")));
                table->setItem(row, 3, new QTableWidgetItem(QStringLiteral("12:34:56")));
            }
        };
        appendRows(rows, QStringLiteral("filler"));
        QApplication::processEvents();
        // Read before the timed rows are added, so the memory belongs to the length printed with
        // it.
        const std::size_t bytes = test_support::heapInUse() - before;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 10; ++i) {
            // One block of 1000 rows stands for one tick of the 1000 tasks.
            appendRows(tasks, QStringLiteral("Задача"));
            table->repaint();
        }
        std::printf("series naive %d %.1f %zu\n", rows, static_cast<double>(timer.nsecsElapsed()) / 1e3 / 10, bytes);
        std::fflush(stdout);
    }
}

// A scenario that fills the log with 1000 tasks, opened in the window:
// from the call to the window painted with the replayed run (read and
// replayed on the opening's thread, then taken in by the window).
void openScenarioThatFillsTheLog()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.scenario"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    for (int i = 0; i < 1000; ++i)
        file.write(QStringLiteral("add \"Задача %1\" 1000000 %2\n").arg(i).arg(1 + i % 1000).toUtf8());
    file.write("interval 1\nstart\ntick 1048\nstop\n");
    file.close();
    auto form = std::make_unique<TForm1>();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        return;
    QElapsedTimer timer;
    timer.start();
    QEventLoop untilOpened;
    QObject::connect(form.get(), &TForm1::scenarioOpened, &untilOpened, &QEventLoop::quit);
    form->openScenarioFile(path);
    untilOpened.exec();
    form->repaint();
    figure("open_full_log_scenario_ms_1000_tasks", static_cast<double>(timer.nsecsElapsed()) / 1e6);
    figure("open_full_log_scenario_rows", form->scheduler().log().rowCount());
}

// A shown window whose run has 1000 tasks and `ticks` ticks (or ticks until
// the log is full), every task and tick through the session, stopped; the
// grid focused.
std::unique_ptr<TForm1> formWithRun(int ticks)
{
    constexpr int tasks = 1000;
    auto form = shownForm(0);
    TSession& session = form->session();
    for (int i = 0; i < tasks; ++i)
        session.addTask("Задача " + std::to_string(i), 1000000, 1 + i % 1000);
    session.setInterval(1);
    session.start();
    for (int tick = 0; (ticks < 0 || tick < ticks) && session.scheduler().log().hasRoomFor(tasks); ++tick)
        session.tick(TTimeOfDay::fromSecondsOfDay(36000 + static_cast<std::uint32_t>(tick) / 16));
    session.stop();
    form->dispatch([] {});
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get()))
        std::fprintf(stderr, "the window did not become active: shortcuts reach no one\n");
    form->findChild<QWidget*>(QStringLiteral("StringGrid1"))->setFocus();
    QApplication::processEvents();
    return form;
}

// A full log of 1000 tasks, every task and tick through the session so
// that each is a step; then the time from Ctrl+Z on the grid to the
// repainted window, one undo at a time, and the memory the undo takes.
void undoAtAFullLog()
{
    auto form = formWithRun(-1);
    auto* grid = form->findChild<QWidget*>(QStringLiteral("StringGrid1"));
    const int fullRows = form->scheduler().log().rowCount();
    constexpr int undos = 20;
    double worst = 0;
    double total = 0;
    for (int i = 0; i < undos; ++i) {
        const std::int64_t before = form->undoHistory().done();
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
        while (form->undoHistory().done() == before && timer.elapsed() < 10000)
            QApplication::processEvents();
        form->repaint();
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        worst = std::max(worst, ms);
        total += ms;
    }
    // A held key: ten repeats queued before the first is handled go as one jump.
    const std::int64_t before = form->undoHistory().done();
    QElapsedTimer held;
    held.start();
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    while (form->undoHistory().done() > before - 10 && held.elapsed() < 10000)
        QApplication::processEvents();
    form->repaint();
    figure("undo_10_queued_ms_full_log_1000_tasks", static_cast<double>(held.nsecsElapsed()) / 1e6);
    figure("undo_ms_full_log_1000_tasks", total / undos);
    figure("undo_worst_ms_full_log_1000_tasks", worst);
    figure("undo_history_bytes_full_log_1000_tasks", static_cast<double>(form->undoHistory().memoryBytes()));
    figure("undo_history_steps_full_log_1000_tasks", static_cast<double>(form->undoHistory().steps()));
    figure("log_rows_full_log_1000_tasks", fullRows);
}

// The milliseconds `once()` takes.
template <class Once> double msOf(Once&& once)
{
    QElapsedTimer timer;
    timer.start();
    once();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The median of `rounds` values of `measure()`.
template <class Measure> double medianOf(int rounds, Measure&& measure)
{
    std::vector<double> values;
    for (int round = 0; round < rounds; ++round)
        values.push_back(measure());
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Ctrl+Z on the grid until the step is undone, then the window repainted.
double undoMs(TForm1& form)
{
    auto* grid = form.findChild<QWidget*>(QStringLiteral("StringGrid1"));
    return medianOf(7, [&] {
        return msOf([&] {
            const std::int64_t before = form.undoHistory().done();
            QElapsedTimer waited;
            waited.start();
            QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
            while (form.undoHistory().done() == before && waited.elapsed() < 10000)
                QApplication::processEvents();
            form.repaint();
        });
    });
}

// One undo from the end of runs of growing length (an eighth of a full
// log to a full one), and Ctrl+End at the full log, the same way.
void undoAlongTheLog()
{
    const int fullTicks = (TStatusLog::capacity - 1) / 1000;
    for (const int eighths : {1, 2, 4, 8}) {
        const int ticks = eighths == 8 ? -1 : fullTicks * eighths / 8;
        auto form = formWithRun(ticks);
        const double undo = undoMs(*form);
        std::printf("figure undo_median_ms_1000_tasks_ticks_%d %.4f\n", ticks < 0 ? fullTicks : ticks, undo);
        if (eighths != 8)
            continue;
        figure("undo_median_ms_full_log_1000_tasks", undo);
        figure("undo_checkpoints_full_log_1000_tasks", static_cast<double>(form->undoHistory().checkpoints()));
        figure("undo_checkpoint_bytes_full_log_1000_tasks", static_cast<double>(form->undoHistory().checkpointBytes()));
        auto* grid = form->findChild<QWidget*>(QStringLiteral("StringGrid1"));
        figure("ctrl_end_median_ms_full_log_1000_tasks", medianOf(7, [&] {
            QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
            form->repaint();
            return msOf([&] {
                QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
                form->repaint();
            });
        }));
    }
}

// A character typed into `field` and taken back, each until the window
// has painted it: the time of one of them, median of 21.
double keystrokeMs(QLineEdit& field)
{
    field.setFocus();
    QApplication::processEvents();
    int round = 0;
    return medianOf(21, [&] {
        return msOf([&] {
            QTest::keyClick(&field, round++ % 2 ? Qt::Key_Backspace : Qt::Key_A);
            QApplication::processEvents();
        });
    });
}

// A keystroke into "Имя:" at a full log of 1000 tasks, against one into a
// bare window holding a line edit and a spin box, in the same process.
void keystrokeAtAFullLog()
{
    QWidget floor;
    auto* layout = new QHBoxLayout(&floor);
    auto* floorField = new QLineEdit;
    layout->addWidget(floorField);
    layout->addWidget(new QSpinBox);
    floor.show();
    waitUntilShown(&floor);
    floor.activateWindow();
    if (!QTest::qWaitForWindowActive(&floor))
        std::fprintf(stderr, "the floor window did not become active\n");
    figure("keystroke_ms_floor_window", keystrokeMs(*floorField));
    floor.hide();
    auto form = formWithRun(-1);
    figure("keystroke_ms_full_log_1000_tasks", keystrokeMs(*form->findChild<QLineEdit*>(QStringLiteral("txtName"))));
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    applyClassicStyle(application);
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    auto wanted = [&](const char* part) { return only.isEmpty() || only == QString::fromUtf8(part); };
    if (wanted("rate10"))
        countingLabelAtSixtyHertz();
    for (const TSecondWindow analysisOpen : {TSecondWindow::closed, TSecondWindow::open, TSecondWindow::comparison}) {
        if (wanted("rate10"))
            sustainedRateWithTenTasks(analysisOpen);
        if (wanted("rate1000"))
            rateWithThousandTasksUntilFull(analysisOpen);
    }
    // One of the runs above alone, to be profiled.
    if (only == QStringLiteral("rate10_analysis"))
        sustainedRateWithTenTasks(TSecondWindow::open);
    if (only == QStringLiteral("rate10_comparison"))
        sustainedRateWithTenTasks(TSecondWindow::comparison);
    if (wanted("analysis")) {
        analysisRepaints();
        for (const int tasks : {1, 10})
            analysisBytesPerRow(tasks);
        logViewTickAndRefresh();
    }
    if (wanted("refresh"))
        refreshCost();
    if (wanted("list"))
        taskListOfTenThousand();
    if (wanted("hugename"))
        hugeNameInTheNameField();
    if (wanted("batch"))
        batchWithThousandTasks();
    if (wanted("tableview"))
        tableViewOverTheLog();
    if (wanted("listview"))
        listViewOfTenThousand();
    if (wanted("undo")) {
        undoAtAFullLog();
        undoAlongTheLog();
    }
    if (wanted("keystroke"))
        keystrokeAtAFullLog();
    if (wanted("series"))
        seriesAgainstLogLength();
    if (wanted("open"))
        openScenarioThatFillsTheLog();
    return 0;
}

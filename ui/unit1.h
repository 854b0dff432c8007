#pragma once

#include "comparison.h"
#include "journal.h"
#include "session.h"
#include "taskstatistics.h"
#include "undohistory.h"

#include <QKeySequence>
#include <QList>
#include <QWidget>

#include <exception>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class QAction;
class TTimelineView;
class QCheckBox;
class QLabel;
class QLineEdit;
class TAnalysisWindow;
class TAnnouncer;
class TButton;
class TErrorReport;
class TListBox;
struct TOpenedRun;
class TScenarioOpening;
class TRunAnnouncer;
class TSpinEdit;
class TStringGrid;
class TTicker;

// The program's one window. It owns the scheduler; its handlers read the
// controls and call the model, and after every event the window shows the
// scheduler's state. An exception raised by a handler or a tick is caught
// where the event is dispatched and reported in an error box.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    static constexpr int clientWidth = 625;
    static constexpr int clientHeight = 367;
    // Where the window opens, unless that would leave part of it off the screen.
    static constexpr QPoint designedPosition {280, 176};

    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    const TScheduler& scheduler() const { return session_.scheduler(); }
    TSession& session() { return session_; }
    const TJournal& journal() const { return journal_; }
    const TTaskStatistics& statistics() const { return statistics_; }
    const TComparison& comparison() const { return comparison_; }
    TTicker& ticker() { return *ticker_; }
    // What the window tells a screen reader (the run, confirmations, refusals).
    const TAnnouncer& announcer() const;
    // "Диаграмма и статистика" (Ctrl+T), for the window and its context menus.
    QAction* analysisAction() const { return analysisAction_; }
    // On a projector (--scale fit) the analysis window is made smaller to
    // fit below this one where neither side has room for it.
    void setProjectorLayout(bool projector) { projectorLayout_ = projector; }
    // The second window, once it has been opened; nullptr before.
    TAnalysisWindow* analysisWindow() const { return analysisWindow_; }

    // Handles one event: runs `handler`, then shows the new state; an
    // exception is reported in the error box and the program carries on.
    // The handler is called where it stands, never copied, so that
    // dispatching needs no memory of its own.
    template <class Handler> void dispatch(Handler&& handler)
    {
        runHandler([](void* call) { (*static_cast<std::remove_reference_t<Handler>*>(call))(); }, &handler);
    }

    void FormCreate();
    void btnAddTaskClick();
    void btnPauseTaskClick();
    void btnStopTaskClick();
    void btnStartClick();
    void btnStopClick();
    void numIntervalChange();
    void listTasksClick();
    void btnSaveClick();
    // Performs the ticks that came due, at the local time of now.
    void tickerTimer(int dueTicks = 1);

    // The run kept as a scenario (unit1_scenario.cpp): Ctrl+S writes the
    // journal to a file chosen in a dialog, Ctrl+O replays a chosen file in
    // place of the run, Ctrl+Shift+C copies the journal, Ctrl+C in the grid
    // copies its current cell. The same commands are in the context menus
    // of the list box and the grid.
    void saveScenario();
    void openScenario();
    // Starts replaying the scenario at `path` away from the window (a
    // progress dialog with a cancel button shows when it takes a moment),
    // then puts the run it leaves in place of this one; a file that cannot
    // be opened or read, or is past a limit, is reported and changes
    // nothing, as does a cancel. scenarioOpened() tells the end. While one
    // is being opened another is refused with a beep.
    void openScenarioFile(const QString& path);
    bool openingScenario() const { return opening_ != nullptr; }
    void copyJournal();
    void copyGridCell();

    // Going back (unit1_undo.cpp): Ctrl+Z undoes the last tick or command,
    // Ctrl+Shift+Z and Ctrl+Y redo it, also in the context menus; while the
    // ticks run they only beep. Both stop the ticks.
    void undo();
    void redo();
    // "Один такт" (F8, also in the context menus): while the ticks are
    // off, one tick as the timer would perform it, at the local time;
    // while they run, only a beep and a word to the screen reader.
    void stepOneTick();
    QAction* stepAction() const { return stepAction_; }
    // Puts the run back to the moment after tick `tick` (counted from 1), ticks off.
    void returnToTick(int tick);
    const TUndoHistory& undoHistory() const { return undoHistory_; }

public slots:
    // Opens "Диаграмма и статистика" beside this window, or brings it to the front.
    void showAnalysis();

signals:
    // The end of openScenarioFile(): true when the scenario's run is shown.
    void scenarioOpened(bool opened);

protected:
    bool event(QEvent* event) override;

private:
    TErrorReport& errorReport();
    void runHandler(void (*call)(void*), void* handler) noexcept;
    std::exception_ptr refreshDisplayCatching() noexcept;
    void createControls();
    void createPanel1(QWidget* panel);
    void createPanel2(QWidget* panel);
    void createPanel3(QWidget* panel);
    void setTabOrder();
    void connectHandlers();
    void connectClick(TButton* button, void (TForm1::*handler)());
    void createScenarioActions();
    void addReturnToTick(TTimelineView& timeline);
    QAction* addCommand(const QString& text, const QKeySequence& keys, void (TForm1::*handler)());
    void addContextMenu(QWidget* widget, const QList<QAction*>& actions);
    void saveScenarioTo(const QString& path);
    void finishOpening();
    QString unreadableJournal() const;
    void reportJournalFault(const QString& message);
    void adoptRun(TOpenedRun& run);
    static TJournal freshJournal();
    void createUndoActions();
    void requestSteps(int steps);
    void performRequestedSteps();
    void refuseWhileTicking();
    void refuse(const QString& message);
    void goToStep(std::int64_t step);
    void announceArrival(std::int64_t from, std::int64_t to);
    void createStepAction();
    // Tells the screen reader, through the run's announcements and their throttle.
    void say(const QString& message);

    void refreshDisplay();
    void showShownName();
    void createAnalysisAction();

    // The session outlives every control that shows it.
    TSession session_;
    TJournal journal_;
    TTaskStatistics statistics_;
    TComparison comparison_ {statistics_, {}};
    TUndoHistory undoHistory_;
    std::int64_t requestedSteps_ = 0;
    bool stepsQueued_ = false;
    TTicker* ticker_ = nullptr;
    std::unique_ptr<TErrorReport> errorReport_;
    std::unique_ptr<TRunAnnouncer> runAnnouncer_;
    std::string displayedName_;
    QAction* analysisAction_ = nullptr;
    QAction* stepAction_ = nullptr;
    bool projectorLayout_ = false;
    TAnalysisWindow* analysisWindow_ = nullptr; // a child window, deleted with the controls
    TScenarioOpening* opening_ = nullptr; // a child, while a scenario is being opened

    // The controls, under the window's designed names (their objectName too);
    // made in unit1_layout.cpp.
    QLineEdit* txtName = nullptr;
    TSpinEdit* numOpCount = nullptr;
    TSpinEdit* numPriority = nullptr;
    TButton* btnAddTask = nullptr;
    TButton* btnPauseTask = nullptr;
    TButton* btnStopTask = nullptr;
    TButton* btnname = nullptr;
    TButton* btnStop = nullptr;
    TSpinEdit* numInterval = nullptr;
    TListBox* listTasks = nullptr;
    TStringGrid* StringGrid1 = nullptr;
    QLabel* lbName = nullptr;
    TSpinEdit* numPriorityDoing = nullptr;
    TSpinEdit* numTasksCurrent = nullptr;
    QLineEdit* txtNameEdit = nullptr;
    TSpinEdit* numPriorityEdit = nullptr;
    TSpinEdit* numWorkEdit = nullptr;
    QCheckBox* chkBlock = nullptr;
    TButton* btnSave = nullptr;
};

#pragma once

#include "scheduler.h"

#include <QWidget>

#include <memory>
#include <string>
#include <type_traits>

class QCheckBox;
class QLabel;
class QLineEdit;
class TButton;
class TErrorReport;
class TListBox;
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

    TScheduler& scheduler() { return scheduler_; }
    TTicker& ticker() { return *ticker_; }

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

private:
    void runHandler(void (*call)(void*), void* handler) noexcept;
    void createControls();
    void createPanel1(QWidget* panel);
    void createPanel2(QWidget* panel);
    void createPanel3(QWidget* panel);
    void setTabOrder();
    void connectHandlers();
    void connectClick(TButton* button, void (TForm1::*handler)());
    void refreshDisplay();
    void showShownName();

    TScheduler scheduler_;
    TTicker* ticker_ = nullptr;
    std::unique_ptr<TErrorReport> errorReport_;
    std::unique_ptr<TRunAnnouncer> runAnnouncer_;
    std::string displayedName_;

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

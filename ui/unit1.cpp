#include "unit1.h"

#include "accessiblefactory.h"
#include "analysiswindow.h"
#include "button.h"
#include "errorreport.h"
#include "listbox.h"
#include "memoryreserve.h"
#include "modelerror.h"
#include "qtext.h"
#include "runannouncer.h"
#include "scenario.h"
#include "scenarioopening.h"
#include "spinedit.h"
#include "startup.h"
#include "stringgrid.h"
#include "ticker.h"
#include "timelineview.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QTime>

namespace {
std::string journalProgramLine()
{
    return toStdString(QStringLiteral("Планировщик заданий %1").arg(QCoreApplication::applicationVersion()));
}

std::string journalDateLine()
{
    return toStdString(QDateTime::currentDateTime().toString(Qt::ISODate));
}

TTimeOfDay localTimeNow()
{
    const QTime now = QTime::currentTime();
    return {now.hour(), now.minute(), now.second()};
}

// Points into the exception, which `failure` keeps alive; allocates nothing.
const char* messageOf(const std::exception_ptr& failure) noexcept
{
    try {
        std::rethrow_exception(failure);
    } catch (const TOutOfMemory& outOfMemory) {
        return outOfMemory.what();
    } catch (const std::bad_alloc&) {
        return outOfMemoryMessage;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "Неизвестная ошибка";
    }
}

// For a window that could not be brought up to date after its action was done.
const char* messageOfRefresh(const std::exception_ptr& failure) noexcept
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return "Недостаточно памяти: действие выполнено, но окно показывает не всё";
    } catch (...) {
        return messageOf(failure);
    }
}
} // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint),
      session_(toStdString(localeTimeSeparator(QLocale::system()))), journal_(freshJournal())
{
    session_.addObserver(&journal_);
    session_.addObserver(&statistics_);
    session_.addObserver(&comparison_);
    session_.addObserver(&undoHistory_);
    installAccessibleInterfaces();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Планировщик заданий"));
    setFixedSize(clientWidth, clientHeight);
    move(placeWithin(designedPosition, size(), screen()->availableGeometry()));
    createControls();
    createScenarioActions();
    createUndoActions();
    createStepAction();
    runAnnouncer_ = std::make_unique<TRunAnnouncer>(this, session_.scheduler(), lbName);
    setTabOrder();
    connectHandlers();
    createAnalysisAction();
    txtName->setFocus();
    dispatch([this] { FormCreate(); });
}

// The error box takes milliseconds to make (its icon), so it is made just
// after the window's first paint, or by the first report before that.
bool TForm1::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Paint && !errorReport_)
        QMetaObject::invokeMethod(
            this, [this] { errorReport(); }, Qt::QueuedConnection);
    return handled;
}

TErrorReport& TForm1::errorReport()
{
    if (!errorReport_)
        errorReport_ = std::make_unique<TErrorReport>(this);
    return *errorReport_;
}

// The controls show the scheduler, which as a member dies before the base
// class deletes its children; they go first.
TForm1::~TForm1()
{
    delete opening_;
    errorReport_.reset();
    delete ticker_;
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

TJournal TForm1::freshJournal()
{
    return TJournal(journalProgramLine(), journalDateLine());
}

void TForm1::connectClick(TButton* button, void (TForm1::*handler)())
{
    connect(
        button, &QPushButton::clicked, this, [this, handler] { dispatch([this, handler] { (this->*handler)(); }); });
}

void TForm1::connectHandlers()
{
    connectClick(btnAddTask, &TForm1::btnAddTaskClick);
    connectClick(btnPauseTask, &TForm1::btnPauseTaskClick);
    connectClick(btnStopTask, &TForm1::btnStopTaskClick);
    connectClick(btnname, &TForm1::btnStartClick);
    connectClick(btnStop, &TForm1::btnStopClick);
    connectClick(btnSave, &TForm1::btnSaveClick);
    connect(numInterval, &TSpinEdit::changed, this, [this] { dispatch([this] { numIntervalChange(); }); });
    connect(listTasks, &TListBox::userClicked, this, [this] { dispatch([this] { listTasksClick(); }); });
    connect(ticker_, &TTicker::timeout, this, [this](int due) { dispatch([this, due] { tickerTimer(due); }); });
}

void TForm1::createAnalysisAction()
{
    analysisAction_ = new QAction(QStringLiteral("Диаграмма и статистика"), this);
    analysisAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    analysisAction_->setShortcutContext(Qt::WindowShortcut);
    addAction(analysisAction_);
    listTasks->addAction(analysisAction_);
    StringGrid1->addAction(analysisAction_);
    connect(analysisAction_, &QAction::triggered, this, [this] { dispatch([this] { showAnalysis(); }); });
}

void TForm1::showAnalysis()
{
    if (!analysisWindow_) {
        analysisWindow_ = new TAnalysisWindow(
            session_, statistics_, this, &comparison_, [this] { return parseScenario(journal_.text()); });
        analysisWindow_->setLinks({[this] { return journal_.text(); }, [this](const QString& message) { say(message); },
            [this](const QString& message) { errorReport().report(message.toUtf8().constData()); }});
        analysisWindow_->placeBeside(frameGeometry(), projectorLayout_);
        addReturnToTick(analysisWindow_->timeline());
    }
    analysisWindow_->showAndRaise();
}

// "Вернуться к этому такту" in the timeline's context menu: the run put back
// to the moment after the last tick of the cell chosen.
void TForm1::addReturnToTick(TTimelineView& timeline)
{
    auto* back = new QAction(QStringLiteral("Вернуться к этому такту"), &timeline);
    timeline.addAction(back);
    timeline.setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(back, &QAction::triggered, this, [this, &timeline] {
        if (timeline.cursorBand() >= 0)
            returnToTick(timeline.ticksOfBand(timeline.cursorBand()).second);
    });
}

// Qt must never see an exception leave a slot, so every handler runs here.
// The window is brought up to date whether or not the handler got through;
// the box says the action was not done only when it was not.
void TForm1::runHandler(void (*call)(void*), void* handler) noexcept
{
    std::exception_ptr failure;
    try {
        call(handler);
    } catch (const std::bad_alloc&) {
        // Before the window is brought up to date: Qt's painting and text
        // code does not survive an allocation that fails.
        memory_reserve::release();
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    const std::exception_ptr refreshFailure = refreshDisplayCatching();
    if (failure) {
        errorReport().report(messageOf(failure));
    } else if (refreshFailure) {
        errorReport().report(messageOfRefresh(refreshFailure));
        refreshDisplayCatching();
    }
}

std::exception_ptr TForm1::refreshDisplayCatching() noexcept
{
    try {
        refreshDisplay();
        return nullptr;
    } catch (...) {
        return std::current_exception();
    }
}

void TForm1::FormCreate()
{
    session_.writeLogHeader();
}

void TForm1::btnAddTaskClick()
{
    const QString name = txtName->text();
    if (!session_.addTask(toStdString(name), numOpCount->value(), numPriority->value()))
        return;
    txtName->clear();
    say(QStringLiteral("Задача «%1» добавлена").arg(tipText(name, 200)));
}

void TForm1::btnPauseTaskClick()
{
    session_.interrupt();
}

void TForm1::btnStopTaskClick()
{
    session_.removeLine(listTasks->selectedIndex());
}

void TForm1::btnStartClick()
{
    session_.start();
}

void TForm1::btnStopClick()
{
    session_.stop();
}

void TForm1::numIntervalChange()
{
    session_.setInterval(static_cast<std::uint32_t>(numInterval->value()));
}

void TForm1::listTasksClick()
{
    const TTaskPtr& task = scheduler().tasks().taskAt(listTasks->selectedIndex());
    txtNameEdit->setText(toQString(task->name));
    numPriorityEdit->setValue(task->priority);
    numWorkEdit->setValue(task->opCount);
    chkBlock->setChecked(task->blocked);
}

void TForm1::btnSaveClick()
{
    session_.editLine(listTasks->selectedIndex(),
        {toStdString(txtNameEdit->text()), numPriorityEdit->value(), numWorkEdit->value(), chkBlock->isChecked()});
}

void TForm1::tickerTimer(int dueTicks)
{
    const TTimeOfDay now = localTimeNow();
    // Told tick by tick, so that an end of a run among many ticks is told.
    for (int tick = 0; tick < dueTicks; ++tick) {
        session_.tick(now);
        runAnnouncer_->update();
    }
}

void TForm1::createStepAction()
{
    stepAction_ = new QAction(QStringLiteral("Один такт"), this);
    stepAction_->setShortcut(QKeySequence(Qt::Key_F8));
    stepAction_->setShortcutContext(Qt::WindowShortcut);
    addAction(stepAction_);
    listTasks->addAction(stepAction_);
    StringGrid1->addAction(stepAction_);
    connect(stepAction_, &QAction::triggered, this, [this] { dispatch([this] { stepOneTick(); }); });
}

void TForm1::stepOneTick()
{
    if (scheduler().ticking()) {
        refuse(QStringLiteral("Такты уже идут: один такт — после остановки"));
        return;
    }
    session_.step(localTimeNow());
    const QString news = runAnnouncer_->takeNews();
    say(QStringLiteral("Один такт: такт %1").arg(statistics_.ticks())
        + (news.isEmpty() ? QString() : QStringLiteral(", ") + news));
}

const TAnnouncer& TForm1::announcer() const
{
    return runAnnouncer_->announcer();
}

void TForm1::say(const QString& message)
{
    runAnnouncer_->announcer().say(message);
}

void TForm1::refreshDisplay()
{
    // First: a label with its accessible name set tells no change of its text.
    runAnnouncer_->update();
    showShownName();
    numPriorityDoing->setValue(scheduler().shownPriority());
    numTasksCurrent->setValue(scheduler().shownRemaining());
    listTasks->sync(scheduler().tasks());
    StringGrid1->refresh();
    ticker_->sync(scheduler().ticking(), scheduler().interval());
}

void TForm1::showShownName()
{
    if (scheduler().shownName() == displayedName_)
        return;
    displayedName_ = scheduler().shownName();
    // Its whole name, for assistive technology, is kept by runAnnouncer_.
    const QString name = toQString(displayedName_);
    lbName->setText(shownPart(name));
    lbName->adjustSize();
}

#include "unit1.h"

#include "accessiblefactory.h"
#include "button.h"
#include "errorreport.h"
#include "listbox.h"
#include "modelerror.h"
#include "qtext.h"
#include "runannouncer.h"
#include "spinedit.h"
#include "startup.h"
#include "stringgrid.h"
#include "ticker.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QTime>

namespace {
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
        return "Недостаточно памяти: действие не выполнено";
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "Unknown error";
    }
}
} // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint),
      scheduler_(toStdString(localeTimeSeparator(QLocale::system())))
{
    installAccessibleInterfaces();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Планировщик заданий"));
    setFixedSize(clientWidth, clientHeight);
    move(placeWithin(designedPosition, size(), screen()->availableGeometry()));
    createControls();
    errorReport_ = std::make_unique<TErrorReport>(this);
    runAnnouncer_ = std::make_unique<TRunAnnouncer>(this, scheduler_, lbName);
    setTabOrder();
    connectHandlers();
    txtName->setFocus();
    dispatch([this] { FormCreate(); });
}

// The controls show the scheduler, which as a member dies before the base
// class deletes its children; they go first.
TForm1::~TForm1()
{
    errorReport_.reset();
    delete ticker_;
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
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

// Qt must never see an exception leave a slot, so every handler runs here.
void TForm1::runHandler(void (*call)(void*), void* handler) noexcept
{
    std::exception_ptr failure;
    try {
        call(handler);
        refreshDisplay();
        return;
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        refreshDisplay();
    } catch (...) {
        // The failure being reported is the one the user needs to see.
    }
    errorReport_->report(messageOf(failure));
}

void TForm1::FormCreate()
{
    static const char* const header[] = {"Имя", "Приоритет", "Статус", "Время"};
    for (int column = 0; column < 4; ++column)
        scheduler_.log().setCell(column, 0, header[column]);
}

void TForm1::btnAddTaskClick()
{
    if (txtName->text().isEmpty())
        return;
    const int opCount = numOpCount->value();
    const int priority = numPriority->value();
    std::string name = toStdString(txtName->text());
    scheduler_.tasks().add(name, makeTask(name, opCount, static_cast<std::int16_t>(priority)));
    txtName->clear();
}

void TForm1::btnPauseTaskClick()
{
    scheduler_.pauseCurrent();
}

void TForm1::btnStopTaskClick()
{
    const int selected = listTasks->selectedIndex();
    if (selected == -1)
        return;
    scheduler_.tasks().removeAt(selected);
}

void TForm1::btnStartClick()
{
    scheduler_.start();
}

void TForm1::btnStopClick()
{
    scheduler_.stop();
}

void TForm1::numIntervalChange()
{
    scheduler_.setInterval(static_cast<std::uint32_t>(numInterval->value()));
}

void TForm1::listTasksClick()
{
    const TTaskPtr& task = scheduler_.tasks().taskAt(listTasks->selectedIndex());
    txtNameEdit->setText(toQString(task->name));
    numPriorityEdit->setValue(task->priority);
    numWorkEdit->setValue(task->opCount);
    chkBlock->setChecked(task->blocked);
}

void TForm1::btnSaveClick()
{
    TTask& task = *scheduler_.tasks().taskAt(listTasks->selectedIndex());
    if (!txtNameEdit->text().isEmpty())
        task.name = toStdString(txtNameEdit->text());
    task.priority = static_cast<std::int16_t>(numPriorityEdit->value());
    task.opCount = numWorkEdit->value();
    task.blocked = chkBlock->isChecked();
}

void TForm1::tickerTimer(int dueTicks)
{
    const TTimeOfDay now = localTimeNow();
    for (int tick = 0; tick < dueTicks; ++tick)
        scheduler_.tick(now);
}

void TForm1::refreshDisplay()
{
    // First: a label with its accessible name set tells no change of its text.
    runAnnouncer_->update();
    showShownName();
    numPriorityDoing->setValue(scheduler_.shownPriority());
    numTasksCurrent->setValue(scheduler_.shownRemaining());
    listTasks->sync(scheduler_.tasks());
    StringGrid1->refresh();
    ticker_->sync(scheduler_.ticking(), scheduler_.interval());
}

void TForm1::showShownName()
{
    if (scheduler_.shownName() == displayedName_)
        return;
    displayedName_ = scheduler_.shownName();
    // Its whole name, for assistive technology, is kept by runAnnouncer_.
    const QString name = toQString(displayedName_);
    lbName->setText(shownPart(name));
    lbName->adjustSize();
}

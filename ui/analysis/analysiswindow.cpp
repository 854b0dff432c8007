#include "analysiswindow.h"

#include "logtablemodel.h"
#include "logview.h"
#include "runindex.h"
#include "statuslog.h"
#include "timelineview.h"

#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

TAnalysisWindow::TAnalysisWindow(const TStatusLog& log, const TRunIndex& index, QWidget* parent)
    : QWidget(parent, Qt::Window), log_(log), index_(index)
{
    setObjectName(QStringLiteral("analysisWindow"));
    setWindowTitle(QStringLiteral("Диаграмма и статистика"));
    createViews();
    refreshTimer_.setSingleShot(true);
    refreshTimer_.setInterval(refreshPeriodMs);
    connect(&refreshTimer_, &QTimer::timeout, this, &TAnalysisWindow::refresh);
    resize(960, 640);
}

TAnalysisWindow::~TAnalysisWindow() = default;

void TAnalysisWindow::createViews()
{
    logModel_ = new TLogTableModel(log_, index_, this);
    timeline_ = new TTimelineView(log_, index_);
    logView_ = new TLogView(*logModel_);
    tabs_ = new QTabWidget;
    tabs_->addTab(logView_, QStringLiteral("Журнал"));
    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(timeline_);
    splitter->addWidget(tabs_);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    cellLine_ = new QLabel;
    cellLine_->setObjectName(QStringLiteral("cellLine"));
    cellLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(cellLine_);
    connect(timeline_, &TTimelineView::cellDescribed, cellLine_, &QLabel::setText);
    connect(timeline_, &TTimelineView::ticksChosen, this, &TAnalysisWindow::selectRowsOfTicks);
}

void TAnalysisWindow::scheduleRefresh()
{
    if (!refreshTimer_.isActive() && isVisible())
        refreshTimer_.start();
}

void TAnalysisWindow::refresh()
{
    timeline_->refresh();
    logView_->refresh();
}

void TAnalysisWindow::showAndRaise()
{
    show();
    raise();
    activateWindow();
}

void TAnalysisWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

void TAnalysisWindow::selectRowsOfTicks(int firstTick, int lastTick)
{
    const TTimelineCells cells(log_, index_);
    const int first = cells.rowsOfTick(firstTick).first;
    const int end = cells.rowsOfTick(lastTick).second;
    if (first >= end)
        return;
    refresh();
    tabs_->setCurrentWidget(logView_);
    logView_->selectRows(TLogTableModel::modelRowOf(first), TLogTableModel::modelRowOf(end - 1));
}

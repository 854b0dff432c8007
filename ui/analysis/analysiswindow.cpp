#include "analysiswindow.h"

#include "comparisonpage.h"
#include "logtablemodel.h"
#include "logview.h"
#include "qtext.h"
#include "startup.h"
#include "statisticsmodel.h"
#include "statuslog.h"
#include "statuspalette.h"
#include "taskstatistics.h"
#include "timelineview.h"

#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int statisticsPadding = 16;
constexpr int taskColumnWidth = 200;

// Each status's colour with the letter the timeline's wide cells carry.
QString legendText()
{
    QString legend;
    for (const TTaskStatus status : {TTaskStatus::running, TTaskStatus::ready, TTaskStatus::waiting}) {
        const QString word = QString::fromUtf8(statusWord(status));
        legend += QStringLiteral("<span style=\"background-color:%1; color:%2\">&nbsp;%3&nbsp;</span> %4&nbsp;&nbsp; ")
                      .arg(toQString(statusFill(status).hex()), toQString(statusInk(status).hex()), word.left(1), word);
    }
    return legend + QStringLiteral("пусто — задачи не было в списке");
}

} // namespace

TAnalysisWindow::TAnalysisWindow(TSession& session, const TTaskStatistics& statistics, QWidget* parent,
    TComparison* comparison, std::function<std::vector<TCommand>()> history)
    : QWidget(parent, Qt::Window), session_(session), statistics_(statistics), comparison_(comparison),
      history_(std::move(history))
{
    setObjectName(QStringLiteral("analysisWindow"));
    setWindowTitle(QStringLiteral("Диаграмма и статистика"));
    createViews();
    refreshTimer_.setSingleShot(true);
    refreshTimer_.setInterval(refreshPeriodMs);
    connect(&refreshTimer_, &QTimer::timeout, this, &TAnalysisWindow::refresh);
    resize(960, 640);
    session_.addObserver(this);
}

TAnalysisWindow::~TAnalysisWindow()
{
    session_.removeObserver(this);
}

void TAnalysisWindow::createViews()
{
    const TStatusLog& log = session_.scheduler().log();
    logModel_ = new TLogTableModel(log, statistics_, this);
    statisticsModel_ = new TStatisticsModel(statistics_, this);
    timeline_ = new TTimelineView(log, statistics_);
    logView_ = new TLogView(*logModel_);
    statisticsView_ = createStatisticsView();
    tabs_ = new QTabWidget;
    tabs_->addTab(logView_, QStringLiteral("Журнал"));
    tabs_->addTab(statisticsView_, QStringLiteral("Статистика"));
    if (comparison_) {
        comparisonPage_ = new TComparisonPage(log, statistics_, *comparison_, history_);
        tabs_->addTab(comparisonPage_, QStringLiteral("Сравнение"));
    }
    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(timeline_);
    splitter->addWidget(tabs_);
    cellLine_ = new QLabel;
    cellLine_->setObjectName(QStringLiteral("cellLine"));
    cellLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* legend = new QLabel(legendText());
    legend->setObjectName(QStringLiteral("legend"));
    legend->setTextFormat(Qt::RichText);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(legend);
    layout->addWidget(splitter, 1);
    layout->addWidget(cellLine_);
    connect(timeline_, &TTimelineView::cellDescribed, cellLine_, &QLabel::setText);
    connect(timeline_, &TTimelineView::ticksChosen, this, &TAnalysisWindow::selectRowsOfTicks);
}

QTableView* TAnalysisWindow::createStatisticsView()
{
    auto* view = new QTableView;
    view->setObjectName(QStringLiteral("statisticsView"));
    view->setAccessibleName(QStringLiteral("Статистика"));
    view->setModel(statisticsModel_);
    view->setWordWrap(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int column = 0; column < statisticsModel_->columnCount(); ++column) {
        const QString header = statisticsModel_->headerData(column, Qt::Horizontal).toString();
        view->horizontalHeader()->resizeSection(
            column, view->fontMetrics().horizontalAdvance(header) + statisticsPadding);
    }
    view->horizontalHeader()->resizeSection(TStatisticsModel::taskColumn, taskColumnWidth);
    return view;
}

// Every command changes what the views show; the first after a refresh
// arms the timer, the rest find it armed.
void TAnalysisWindow::applied(const TSession&, const TCommand&)
{
    if (!refreshTimer_.isActive() && isVisible())
        refreshTimer_.start();
}

// The views let go of the old run's rows at once, hidden or not: none of
// them may outlast it.
void TAnalysisWindow::sessionReset(const TSession&)
{
    timeline_->startOver();
    logView_->startOver();
    statisticsModel_->startOver();
    if (comparisonPage_)
        comparisonPage_->startOver();
    cellLine_->clear();
}

void TAnalysisWindow::refresh()
{
    timeline_->refresh();
    logView_->refresh();
    statisticsModel_->refresh();
    if (comparisonPage_)
        comparisonPage_->refresh();
}

void TAnalysisWindow::placeBeside(const QRect& frame)
{
    move(::placeBeside(frame, frameGeometry().size(), screen()->availableGeometry()));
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
    const TTimelineCells cells(session_.scheduler().log(), statistics_);
    const int first = cells.rowsOfTick(firstTick).first;
    const int end = cells.rowsOfTick(lastTick).second;
    if (first >= end)
        return;
    refresh();
    tabs_->setCurrentWidget(logView_);
    logView_->selectRows(TLogTableModel::modelRowOf(first), TLogTableModel::modelRowOf(end - 1));
}

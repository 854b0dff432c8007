#include "analysiswindow.h"

#include "analysisexport.h"
#include "comparisonpage.h"
#include "filedialogs.h"
#include "logtablemodel.h"
#include "logview.h"
#include "qtext.h"
#include "startup.h"
#include "statisticsmodel.h"
#include "statuscolours.h"
#include "statuslog.h"
#include "taskstatistics.h"
#include "timelineview.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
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
QString legendText(const QColor& background)
{
    QString legend;
    for (const TTaskStatus status : {TTaskStatus::running, TTaskStatus::ready, TTaskStatus::waiting}) {
        const QString word = QString::fromUtf8(statusWord(status));
        const TStatusColours colours = statusColours(status, background);
        legend += QStringLiteral("<span style=\"background-color:%1; color:%2\">&nbsp;%3&nbsp;</span> %4&nbsp;&nbsp; ")
                      .arg(colours.fill.name(), colours.ink.name(), word.left(1), word);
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
    createExportActions();
    refreshTimer_.setSingleShot(true);
    refreshTimer_.setInterval(refreshPeriodMs);
    connect(&refreshTimer_, &QTimer::timeout, this, &TAnalysisWindow::refresh);
    setMinimumSize(leastSize);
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
        connect(tabs_, &QTabWidget::currentChanged, this, [this](int) {
            if (tabs_->currentWidget() == comparisonPage_)
                comparisonPage_->refresh();
        });
    }
    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(timeline_);
    splitter->addWidget(tabs_);
    cellLine_ = new QLabel;
    cellLine_->setObjectName(QStringLiteral("cellLine"));
    cellLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    legend_ = new QLabel(legendText(palette().color(QPalette::Base)));
    legend_->setObjectName(QStringLiteral("legend"));
    legend_->setTextFormat(Qt::RichText);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(legend_);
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
    // Hidden, the page takes up the run when it is shown: each new tick is
    // a column of its timeline, which costs the view and its header.
    if (comparisonPage_ && tabs_->currentWidget() == comparisonPage_)
        comparisonPage_->refresh();
}

void TAnalysisWindow::placeBeside(const QRect& frame, bool shrinkToFit)
{
    const QRect available = screen()->availableGeometry();
    if (shrinkToFit)
        shrinkToRoomBelow(frame, available);
    move(::placeBeside(frame, frameGeometry().size(), available));
}

void TAnalysisWindow::shrinkToRoomBelow(const QRect& frame, const QRect& available)
{
    constexpr int gap = 8;
    const QSize decoration = frameGeometry().size() - size();
    const QSize whole = frameGeometry().size();
    if (frame.right() + gap + whole.width() <= available.right()
        || frame.bottom() + gap + whole.height() <= available.bottom())
        return;
    const int roomBelow = available.bottom() - frame.bottom() - gap - decoration.height();
    if (roomBelow >= leastSize.height())
        resize(std::min(width(), available.width() - decoration.width()), std::min(height(), roomBelow));
}

void TAnalysisWindow::showAndRaise()
{
    show();
    raise();
    activateWindow();
}

void TAnalysisWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && legend_)
        legend_->setText(legendText(palette().color(QPalette::Base)));
}

void TAnalysisWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

void TAnalysisWindow::createExportActions()
{
    auto* chart = new QAction(QStringLiteral("Сохранить диаграмму…"), this);
    chart->setShortcut(QKeySequence::Save);
    auto* statistics = new QAction(QStringLiteral("Сохранить статистику…"), this);
    statistics->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    for (QAction* action : {chart, statistics}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        for (QWidget* view : std::initializer_list<QWidget*> {timeline_, logView_, statisticsView_}) {
            view->addAction(action);
            view->setContextMenuPolicy(Qt::ActionsContextMenu);
        }
    }
    connect(chart, &QAction::triggered, this, &TAnalysisWindow::saveChart);
    connect(statistics, &QAction::triggered, this, &TAnalysisWindow::saveStatistics);
}

void TAnalysisWindow::saveChart()
{
    QWidget* focused = QApplication::focusWidget();
    const QString path = chooseFileToSave(this, QStringLiteral("Сохранить диаграмму"),
        {{QStringLiteral("Диаграмма SVG (*.svg)"), QStringLiteral("svg")},
            {QStringLiteral("Рисунок PNG (*.png)"), QStringLiteral("png")}});
    giveFocusBack(focused);
    if (!path.isEmpty())
        saveChartTo(path);
}

void TAnalysisWindow::saveStatistics()
{
    QWidget* focused = QApplication::focusWidget();
    const QString path = chooseFileToSave(this, QStringLiteral("Сохранить статистику"),
        {{QStringLiteral("Таблица TSV (*.tsv)"), QStringLiteral("tsv")},
            {QStringLiteral("Таблица CSV (*.csv)"), QStringLiteral("csv")}});
    giveFocusBack(focused);
    if (!path.isEmpty())
        saveStatisticsTo(path);
}

void TAnalysisWindow::saveChartTo(const QString& path)
{
    exportTo(path, QStringLiteral("диаграмму"), [&](const std::string& journal) { exportChart(journal, path); });
}

void TAnalysisWindow::saveStatisticsTo(const QString& path)
{
    exportTo(path, QStringLiteral("статистику"), [&](const std::string& journal) { exportStatistics(journal, path); });
}

// Runs on Qt's stack, so nothing may be thrown past it.
template <class Export> void TAnalysisWindow::exportTo(const QString& path, const QString& what, Export&& write)
{
    QString failure;
    try {
        write(links_.journal ? links_.journal() : std::string());
    } catch (const std::bad_alloc&) {
        failure = QStringLiteral("недостаточно памяти");
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!failure.isEmpty()) {
        if (links_.reportError)
            links_.reportError(QStringLiteral("Не удалось сохранить %1 «%2»: %3").arg(what, path, failure));
        return;
    }
    if (links_.say)
        links_.say(QStringLiteral("Сохранено: %1").arg(QFileInfo(path).fileName()));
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
    if (links_.say) {
        const QString ticks = firstTick == lastTick ? QStringLiteral("такт %1").arg(firstTick)
                                                    : QStringLiteral("такты %1–%2").arg(firstTick).arg(lastTick);
        links_.say(QStringLiteral("Выбраны строки журнала: %1, %2").arg(end - first).arg(ticks));
    }
}

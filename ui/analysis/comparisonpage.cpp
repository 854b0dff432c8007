#include "comparisonpage.h"

#include "comparisonmodel.h"
#include "comparisontimelinemodel.h"
#include "quietscrolling.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int cellPadding = 16;
constexpr int tickColumnWidth = 22;

// Fixed sections, as the tables may grow long.
void fixSections(QTableView& view)
{
    view.setWordWrap(false);
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 6);
    view.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

// A timeline cell is a fill and a letter: painted as that, not through the
// text layout of the styled delegate, which at every frame of a fast run
// (a column of cells in view per tick) took most of the page's time.
class TStatusCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QVariant fill = index.data(Qt::BackgroundRole);
        if (!fill.isValid())
            return;
        painter->fillRect(option.rect, fill.value<QBrush>());
        painter->setPen(index.data(Qt::ForegroundRole).value<QBrush>().color());
        painter->drawText(option.rect, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
        if (option.state & QStyle::State_HasFocus)
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
};

} // namespace

TComparisonPage::TComparisonPage(
    const TStatusLog& log, const TTaskStatistics& statistics, const TComparison& comparison, QWidget* parent)
    : QWidget(parent), model_(new TComparisonModel(comparison, this)),
      timelineModel_(new TComparisonTimelineModel(log, statistics, comparison, this))
{
    setObjectName(QStringLiteral("comparisonPage"));
    table_ = createTable();
    timeline_ = createTimeline();
    auto* hint
        = new QLabel(QStringLiteral("Выберите алгоритм: его диаграмма встанет под диаграммой правила программы."));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addWidget(hint);
    layout->addWidget(timeline_, 1);
    quietScrolling_ = std::make_unique<TQuietScrolling>(
        std::vector {timeline_->horizontalScrollBar(), timeline_->verticalScrollBar(), table_->verticalScrollBar()});
}

TComparisonPage::~TComparisonPage() = default;

QTableView* TComparisonPage::createTable()
{
    auto* view = new QTableView;
    view->setObjectName(QStringLiteral("comparisonView"));
    view->setAccessibleName(QStringLiteral("Сравнение алгоритмов"));
    view->setModel(model_);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->hide();
    fixSections(*view);
    for (int column = 0; column < model_->columnCount(); ++column) {
        const QString header = model_->headerData(column, Qt::Horizontal).toString();
        view->horizontalHeader()->resizeSection(column, view->fontMetrics().horizontalAdvance(header) + cellPadding);
    }
    view->setFixedHeight(view->verticalHeader()->defaultSectionSize() * (model_->rowCount() + 1) + 4);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current) { showPolicyOfRow(current.row()); });
    return view;
}

QTableView* TComparisonPage::createTimeline()
{
    auto* view = new QTableView;
    view->setObjectName(QStringLiteral("comparisonTimeline"));
    view->setAccessibleName(QStringLiteral("Диаграммы правила и выбранного алгоритма"));
    view->setModel(timelineModel_);
    view->setShowGrid(false);
    view->setItemDelegate(new TStatusCellDelegate(view));
    fixSections(*view);
    view->horizontalHeader()->setDefaultSectionSize(tickColumnWidth);
    return view;
}

void TComparisonPage::showPolicyOfRow(int row)
{
    timelineModel_->setPolicyRow(std::max(row, 0));
}

void TComparisonPage::refresh()
{
    QScrollBar* bar = timeline_->horizontalScrollBar();
    const bool followsNewest = bar->value() == bar->maximum();
    quietScrolling_->update([&] {
        model_->refresh();
        timelineModel_->refresh();
        if (followsNewest)
            bar->setValue(bar->maximum());
    });
}

void TComparisonPage::startOver()
{
    model_->refresh();
    timelineModel_->startOver();
}

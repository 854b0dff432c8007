#include "comparisonpage.h"

#include "comparisonmodel.h"
#include "comparisontimelinemodel.h"
#include "quietscrolling.h"
#include "steadyscrollbar.h"
#include "textpixmaps.h"

#include "comparison.h"
#include "mlfqoptions.h"
#include "qtext.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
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
// (a column of cells in view per tick) took most of the page's time; the
// letter on its fill is drawn once and copied after.
class TStatusCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QVariant fill = index.data(Qt::BackgroundRole);
        if (!fill.isValid())
            return;
        const QColor ink = index.data(Qt::ForegroundRole).value<QBrush>().color();
        texts_.prepare(*painter);
        texts_.draw(*painter, option.rect, Qt::AlignCenter, index.data(Qt::DisplayRole).toString(), ink,
            fill.value<QBrush>().color());
        painter->setPen(ink);
        if (option.state & QStyle::State_HasFocus)
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }

private:
    mutable TTextPixmaps texts_ {64 * 1024}; // letters and levels, a cell each
};

// The ticks' header: Qt's measures up to 200 of its sections' texts for its
// size hint whenever sections are added, which a run does at every frame.
// Its sections are numbers in one font, all as high: the height is
// measured once (again after a change of font or style), the width is the
// newest tick's section.
class TTickHeader : public QHeaderView {
public:
    explicit TTickHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
    {
        setSectionsClickable(true);
        setHighlightSections(true);
    }

    QSize sizeHint() const override
    {
        if (count() == 0)
            return QHeaderView::sizeHint();
        if (height_ < 0)
            height_ = QHeaderView::sizeHint().height();
        return {sectionSizeFromContents(count() - 1).width(), height_};
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            height_ = -1;
        return QHeaderView::event(event);
    }

private:
    mutable int height_ = -1;
};

QString listText(const std::vector<int>& list)
{
    QStringList values;
    for (const int value : list)
        values << QString::number(value);
    return values.join(QLatin1Char(','));
}

// "10,20,40" as numbers; a value that is not a whole number as 0, which
// the settings' check refuses.
std::vector<int> listOf(const QString& text)
{
    std::vector<int> values;
    for (const QString& part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok);
        values.push_back(ok ? value : 0);
    }
    return values;
}

} // namespace

TComparisonPage::TComparisonPage(const TStatusLog& log, const TTaskStatistics& statistics, TComparison& comparison,
    THistory history, QWidget* parent)
    : QWidget(parent), comparison_(comparison), history_(std::move(history)),
      model_(new TComparisonModel(comparison, this)),
      timelineModel_(new TComparisonTimelineModel(log, statistics, comparison, this))
{
    setObjectName(QStringLiteral("comparisonPage"));
    table_ = createTable();
    timeline_ = createTimeline();
    auto* hint
        = new QLabel(QStringLiteral("Выберите алгоритм: его диаграмма встанет под диаграммой правила программы."));
    levelLegend_ = new QLabel(QStringLiteral(
        "В строках mlfq число в клетке «Выполняется» — уровень очереди задачи в этом такте (1 — верхний)."));
    levelLegend_->setObjectName(QStringLiteral("levelLegend"));
    levelLegend_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addWidget(createMlfqSettings());
    layout->addWidget(hint);
    layout->addWidget(levelLegend_);
    layout->addWidget(timeline_, 1);
    quietScrolling_ = std::make_unique<TQuietScrolling>(
        std::vector {timeline_->horizontalScrollBar(), timeline_->verticalScrollBar(), table_->verticalScrollBar()});
}

TComparisonPage::~TComparisonPage() = default;

QWidget* TComparisonPage::createMlfqSettings()
{
    const TMlfqOptions& shown = comparison_.mlfqOptions();
    levels_ = new QSpinBox;
    levels_->setObjectName(QStringLiteral("mlfqLevels"));
    levels_->setRange(1, 64);
    levels_->setValue(shown.levels);
    quanta_ = new QLineEdit(listText(shown.quanta));
    quanta_->setObjectName(QStringLiteral("mlfqQuanta"));
    allotments_ = new QLineEdit(listText(shown.allotments));
    allotments_->setObjectName(QStringLiteral("mlfqAllotments"));
    boost_ = new QSpinBox;
    boost_->setObjectName(QStringLiteral("mlfqBoost"));
    boost_->setRange(0, 1000000);
    boost_->setSpecialValueText(QStringLiteral("никогда"));
    boost_->setValue(shown.boost);
    unblockToFront_ = new QCheckBox(QStringLiteral("Разблокированная задача — в начало очереди"));
    unblockToFront_->setObjectName(QStringLiteral("mlfqUnblockToFront"));
    unblockToFront_->setChecked(shown.unblockToFront);
    auto* apply = new QPushButton(QStringLiteral("Применить"));
    apply->setObjectName(QStringLiteral("mlfqApply"));
    settingsMessage_ = new QLabel;
    settingsMessage_->setObjectName(QStringLiteral("mlfqMessage"));
    // Folded away unless asked for, so the page takes no room from the
    // analysis window's timeline.
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("mlfqSettings"));
    box->setEnabled(static_cast<bool>(history_));
    box->hide();
    auto* form = new QFormLayout(box);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QStringLiteral("Уровней"), levels_);
    form->addRow(QStringLiteral("Кванты по уровням, сверху вниз (Q или Q1,Q2,…)"), quanta_);
    form->addRow(QStringLiteral("Квантов на уровне до спуска (A или A1,A2,…)"), allotments_);
    form->addRow(QStringLiteral("Подъём всех задач наверх каждые, тактов"), boost_);
    form->addRow(unblockToFront_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(apply);
    buttons->addWidget(settingsMessage_, 1);
    form->addRow(buttons);
    connect(apply, &QPushButton::clicked, this, [this] { applyMlfqSettings(); });
    auto* toggle = new QToolButton;
    toggle->setObjectName(QStringLiteral("mlfqSettingsToggle"));
    toggle->setText(QStringLiteral("Настройки mlfq…"));
    toggle->setCheckable(true);
    toggle->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(toggle, &QToolButton::toggled, box, &QWidget::setVisible);
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toggle, 0, Qt::AlignLeft);
    layout->addWidget(box);
    return holder;
}

bool TComparisonPage::applyMlfqSettings()
{
    TMlfqOptions options;
    options.levels = levels_->value();
    options.quanta = listOf(quanta_->text());
    options.allotments = listOf(allotments_->text());
    options.boost = boost_->value();
    options.unblockToFront = unblockToFront_->isChecked();
    if (const std::optional<std::string> error = mlfqOptionsError(options)) {
        settingsMessage_->setText(toQString(*error));
        return false;
    }
    comparison_.setMlfqOptions(options, history_ ? history_() : std::vector<TCommand>());
    settingsMessage_->setText(QStringLiteral("Строка mlfq пересчитана с этими настройками."));
    model_->refresh();
    timelineModel_->startOver();
    return true;
}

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
    view->setHorizontalHeader(new TTickHeader(view));
    view->setHorizontalScrollBar(new TSteadyScrollBar(Qt::Horizontal));
    view->setVerticalScrollBar(new TSteadyScrollBar(Qt::Vertical));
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
    levelLegend_->setVisible(timelineModel_->showsLevels());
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

#include "accessibletimeline.h"

#include "timelineview.h"

#include <limits>

namespace {

quint64 keyOf(int zoomLevel, int lane, int band)
{
    return (static_cast<quint64>(zoomLevel) << 58) | (static_cast<quint64>(lane) << 32) | static_cast<quint32>(band);
}

// One cell of the timeline: a task over a tick or a band of ticks, at the
// zoom it was made at.
class TAccessibleTimelineCell : public TAccessiblePart<TTimelineView>, public QAccessibleTableCellInterface {
public:
    TAccessibleTimelineCell(TTimelineView* timeline, int lane, int band)
        : TAccessiblePart(timeline), zoomLevel_(timeline->zoomLevel()), lane_(lane), band_(band)
    {
    }

    bool isValid() const override
    {
        return owner() && owner()->zoomLevel() == zoomLevel_ && lane_ < owner()->lanes() && band_ < owner()->bands();
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }

    QString text(QAccessible::Text type) const override
    {
        if (!isValid() || (type != QAccessible::Name && type != QAccessible::Value))
            return {};
        return owner()->describe(lane_, band_);
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect cell = owner()->cellRect(lane_, band_);
        return cell.isValid() ? QRect(owner()->viewport()->mapToGlobal(cell.topLeft()), cell.size()) : QRect();
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.readOnly = true;
        state.selectable = true;
        state.focusable = true;
        state.selected = isSelected();
        state.focused = state.selected && owner()->hasFocus();
        state.invisible = !owner()->cellRect(lane_, band_).isValid();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }

    bool isSelected() const override
    {
        return owner() && owner()->cursorLane() == lane_ && owner()->cursorBand() == band_;
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return lane_; }
    int rowIndex() const override { return band_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    int zoomLevel_;
    int lane_;
    int band_;
};

} // namespace

TAccessibleTimeline::TAccessibleTimeline(QWidget* timeline) : QAccessibleWidget(timeline, QAccessible::Table) { }

TTimelineView* TAccessibleTimeline::timeline() const
{
    return static_cast<TTimelineView*>(widget());
}

QAccessible::State TAccessibleTimeline::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    return state;
}

QString TAccessibleTimeline::text(QAccessible::Text type) const
{
    if (type == QAccessible::Name)
        return QStringLiteral("Диаграмма");
    if (type == QAccessible::Description) {
        if (timeline()->ticks() == 0)
            return {};
        const QString last = QStringLiteral("последний такт %1").arg(timeline()->ticks());
        return timeline()->finishedAtTick() > 0 ? last + QStringLiteral("; ") + timeline()->finishedText() : last;
    }
    return QAccessibleWidget::text(type);
}

int TAccessibleTimeline::rowCount() const
{
    return timeline()->bands();
}

int TAccessibleTimeline::columnCount() const
{
    return timeline()->lanes();
}

// Capped where a long run at the finest zoom would pass the int range.
int TAccessibleTimeline::childIndex(const TTimelineView& timeline, int lane, int band)
{
    const long long index = static_cast<long long>(band) * timeline.lanes() + lane;
    return static_cast<int>(std::min<long long>(index, std::numeric_limits<int>::max()));
}

int TAccessibleTimeline::childCount() const
{
    return childIndex(*timeline(), 0, rowCount());
}

QAccessibleInterface* TAccessibleTimeline::cellAt(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    const int zoomLevel = timeline()->zoomLevel();
    cells_.forget([zoomLevel](quint64 key) { return static_cast<int>(key >> 58) != zoomLevel; });
    return cells_.partFor(
        keyOf(zoomLevel, column, row), [&] { return new TAccessibleTimelineCell(timeline(), column, row); });
}

QAccessibleInterface* TAccessibleTimeline::child(int index) const
{
    if (index < 0 || index >= childCount() || columnCount() == 0)
        return nullptr;
    return cellAt(index / columnCount(), index % columnCount());
}

int TAccessibleTimeline::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* cell = child ? const_cast<QAccessibleInterface*>(child)->tableCellInterface() : nullptr;
    if (!cell || child->parent() != this)
        return -1;
    return childIndex(*timeline(), cell->columnIndex(), cell->rowIndex());
}

QAccessibleInterface* TAccessibleTimeline::childAt(int x, int y) const
{
    const QPoint local = timeline()->viewport()->mapFromGlobal(QPoint(x, y));
    const int lane
        = timeline()->firstVisibleLane() + (local.y() - TTimelineView::axisHeight) / TTimelineView::laneHeight;
    for (int band = timeline()->firstVisibleBand(); band < columnCount(); ++band) {
        const QRect rect = timeline()->cellRect(lane, band);
        if (!rect.isValid())
            return nullptr;
        if (rect.contains(local))
            return cellAt(band, lane);
    }
    return nullptr;
}

QAccessibleInterface* TAccessibleTimeline::focusChild() const
{
    return timeline()->hasFocus() ? cellAt(timeline()->cursorBand(), timeline()->cursorLane()) : nullptr;
}

int TAccessibleTimeline::selectedCellCount() const
{
    return rowCount() > 0 && columnCount() > 0 ? 1 : 0;
}

QList<QAccessibleInterface*> TAccessibleTimeline::selectedCells() const
{
    QAccessibleInterface* cursor = cellAt(timeline()->cursorBand(), timeline()->cursorLane());
    return cursor ? QList<QAccessibleInterface*> {cursor} : QList<QAccessibleInterface*> {};
}

QString TAccessibleTimeline::rowDescription(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const auto [first, last] = timeline()->ticksOfBand(row);
    return first == last ? QStringLiteral("такт %1").arg(first) : QStringLiteral("такты %1–%2").arg(first).arg(last);
}

QString TAccessibleTimeline::columnDescription(int column) const
{
    return column >= 0 && column < columnCount() ? timeline()->laneName(column) : QString();
}

void* TAccessibleTimeline::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

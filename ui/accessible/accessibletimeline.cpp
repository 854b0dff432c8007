#include "accessibletimeline.h"

#include "timelineview.h"

namespace {

constexpr int zoomShift = 32;

} // namespace

TAccessibleTimeline::TAccessibleTimeline(QWidget* timeline) : TAccessiblePaintedTable(timeline, {}) { }

TTimelineView* TAccessibleTimeline::timeline() const
{
    return static_cast<TTimelineView*>(widget());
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
    return TAccessiblePaintedTable::text(type);
}

int TAccessibleTimeline::rowCount() const
{
    return timeline()->bands();
}

int TAccessibleTimeline::columnCount() const
{
    return timeline()->lanes();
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

QString TAccessibleTimeline::cellText(int row, int column) const
{
    return timeline()->describe(column, row);
}

QRect TAccessibleTimeline::cellRect(int row, int column) const
{
    return timeline()->cellRect(column, row);
}

TTableCell TAccessibleTimeline::cellAtPoint(QPoint viewportPoint) const
{
    const QPoint under = timeline()->cellUnder(viewportPoint);
    return {under.x(), under.y()};
}

TTableCell TAccessibleTimeline::currentCell() const
{
    return {timeline()->cursorBand(), timeline()->cursorLane()};
}

// A band stands for other ticks at another zoom: its cells are of their zoom.
quint64 TAccessibleTimeline::rowKey(int row) const
{
    return (static_cast<quint64>(timeline()->zoomLevel()) << zoomShift) | static_cast<quint32>(row);
}

int TAccessibleTimeline::rowOfKey(quint64 key) const
{
    const auto row = static_cast<int>(static_cast<quint32>(key));
    return static_cast<int>(key >> zoomShift) == timeline()->zoomLevel() && row < rowCount() ? row : -1;
}

int TAccessibleTimeline::rowMeaning() const
{
    return timeline()->zoomLevel();
}

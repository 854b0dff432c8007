#pragma once

#include "accessiblepaintedtable.h"

class TTimelineView;

// The timeline as assistive technology sees it: a table with a row per
// tick or band, as zoomed, and a column per lane (task), turned from how it
// is drawn: a screen reader reads the whole row when the row changes, so a
// move to the next tick reads that tick's lanes in view, and a move to
// another lane reads only the cell. Each cell is named "tick, task, status,
// time" and read from the log when asked for. Cells are kept while their
// zoom lasts.
class TAccessibleTimeline : public TAccessiblePaintedTable {
public:
    explicit TAccessibleTimeline(QWidget* timeline);

    QString text(QAccessible::Text type) const override;
    int rowCount() const override;
    int columnCount() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;

    QString cellText(int row, int column) const override;
    QRect cellRect(int row, int column) const override;
    TTableCell cellAtPoint(QPoint viewportPoint) const override;
    TTableCell currentCell() const override;
    quint64 rowKey(int row) const override;
    int rowOfKey(quint64 key) const override;
    int rowMeaning() const override;

private:
    TTimelineView* timeline() const;
};

#pragma once

#include "accessiblepaintedtable.h"

class TListBox;

// The task list box as assistive technology sees it, as Qt presents a
// list: a one-column table of the list's role, one item per line, in
// order, each reading the line's whole text. An item stands for its list
// entry, not its position, so it stays right while lines above it are
// removed, and becomes invalid when its own line goes.
class TAccessibleListBox : public TAccessiblePaintedTable {
public:
    explicit TAccessibleListBox(QWidget* listBox);

    int rowCount() const override;
    int columnCount() const override { return 1; }

    QString cellText(int row, int column) const override;
    QRect cellRect(int row, int column) const override;
    TTableCell cellAtPoint(QPoint viewportPoint) const override;
    TTableCell currentCell() const override;
    std::pair<int, int> selectedRowSpan() const override;
    quint64 rowKey(int row) const override;
    int rowOfKey(quint64 key) const override;

private:
    TListBox* listBox() const;
};

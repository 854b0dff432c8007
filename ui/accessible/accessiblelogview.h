#pragma once

#include "accessiblepaintedtable.h"

class TLogView;

// The readable log as assistive technology sees it: a table of the log's
// rows and five columns, whose cells read the log's whole texts and name
// their column's header cell; the selection is of whole rows.
class TAccessibleLogView : public TAccessiblePaintedTable {
public:
    explicit TAccessibleLogView(QWidget* view);

    QString text(QAccessible::Text type) const override;
    int rowCount() const override;
    int columnCount() const override;
    QString columnDescription(int column) const override;
    bool selectRow(int row) override;

    QString cellText(int row, int column) const override;
    QRect cellRect(int row, int column) const override;
    TTableCell cellAtPoint(QPoint viewportPoint) const override;
    TTableCell currentCell() const override;
    std::pair<int, int> selectedRowSpan() const override;
    QRect headerRect(int column) const override;

private:
    TLogView* logView() const;
};

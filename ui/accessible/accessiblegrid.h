#pragma once

#include "accessiblepaintedtable.h"

class TStringGrid;

// The log grid as assistive technology sees it: a table of the log's rows
// and four columns, each cell reading the log's whole text. Row 0 holds
// the header texts and column 0 the names: they head the other cells. A
// cell asked for the focus becomes the current cell and is scrolled into
// view, so that it is shown and spoken.
class TAccessibleGrid : public TAccessiblePaintedTable {
public:
    explicit TAccessibleGrid(QWidget* grid);

    int rowCount() const override;
    int columnCount() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;

    QString cellText(int row, int column) const override;
    QRect cellRect(int row, int column) const override;
    TTableCell cellAtPoint(QPoint viewportPoint) const override;
    TTableCell currentCell() const override;
    bool isCellSelectable(int row, int column) const override;
    void showCell(int row, int column) override;

private:
    TStringGrid* grid() const;
};

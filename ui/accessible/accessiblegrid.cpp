/*
 * Lets TAccessiblePaintedTable read a TStringGrid. The base class names cells by row and then
 * column, the grid by column and then row, so the calls that pass a cell across swap the two.
 */
#include "accessiblegrid.h"

#include "stringgrid.h"

TAccessibleGrid::TAccessibleGrid(QWidget* grid)
    : TAccessiblePaintedTable(grid, {.cellsTakeFocus = true, .headerRow = 0, .headerColumn = 0})
{
}

TStringGrid* TAccessibleGrid::grid() const
{
    return static_cast<TStringGrid*>(widget());
}

int TAccessibleGrid::rowCount() const
{
    return grid()->rowCount();
}

int TAccessibleGrid::columnCount() const
{
    return grid()->columnCount();
}

QString TAccessibleGrid::columnDescription(int column) const
{
    // The range is checked here because a column number can come from outside the table.
    return column >= 0 && column < columnCount() ? grid()->cellText(column, 0) : QString();
}

QString TAccessibleGrid::rowDescription(int row) const
{
    return row >= 0 && row < rowCount() ? grid()->cellText(0, row) : QString();
}

QString TAccessibleGrid::cellText(int row, int column) const
{
    return grid()->cellText(column, row);
}

QRect TAccessibleGrid::cellRect(int row, int column) const
{
    return grid()->cellRect(column, row);
}

TTableCell TAccessibleGrid::cellAtPoint(QPoint viewportPoint) const
{
    // The point holds the column in x and the row in y: QPoint(2, 5) becomes row 5, column 2.
    const QPoint under = grid()->cellUnder(viewportPoint);
    return {under.y(), under.x()};
}

TTableCell TAccessibleGrid::currentCell() const
{
    return {grid()->currentRow(), grid()->currentColumn()};
}

bool TAccessibleGrid::isCellSelectable(int, int column) const
{
    // Only the column decides; the row is not looked at.
    return column >= TStringGrid::fixedColumns;
}

void TAccessibleGrid::showCell(int row, int column)
{
    grid()->showCell(column, row);
}

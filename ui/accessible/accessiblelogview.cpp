/*
 * Lets TAccessiblePaintedTable read a TLogView: texts come from the view's model, places and
 * selection from the view itself. Rows keep the base class's keys, which are their numbers, and
 * header cells are separate from the rows, with their own text and rectangle.
 */
#include "accessiblelogview.h"

#include "logtablemodel.h"
#include "logview.h"

TAccessibleLogView::TAccessibleLogView(QWidget* view)
    : TAccessiblePaintedTable(view, {.multiSelectable = true, .selectsRows = true, .headerCells = true})
{
}

TLogView* TAccessibleLogView::logView() const
{
    return static_cast<TLogView*>(widget());
}

QString TAccessibleLogView::text(QAccessible::Text type) const
{
    // Only the name is fixed here; other texts come from the base class.
    if (type == QAccessible::Name)
        return QStringLiteral("Журнал");
    return TAccessiblePaintedTable::text(type);
}

int TAccessibleLogView::rowCount() const
{
    return logView()->rowCount();
}

int TAccessibleLogView::columnCount() const
{
    return TLogView::columnCount;
}

QString TAccessibleLogView::columnDescription(int column) const
{
    return column >= 0 && column < columnCount() ? logView()->model().headerData(column, Qt::Horizontal).toString()
                                                 : QString();
}

bool TAccessibleLogView::selectRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    // The span has the same row at both ends, so exactly one row is asked for.
    logView()->selectRows(row, row);
    return true;
}

QString TAccessibleLogView::cellText(int row, int column) const
{
    return logView()->model().text(row, column);
}

QRect TAccessibleLogView::cellRect(int row, int column) const
{
    return logView()->cellRect(row, column);
}

TTableCell TAccessibleLogView::cellAtPoint(QPoint viewportPoint) const
{
    const int row = logView()->rowAt(viewportPoint.y());
    // A negative row skips the loop. The column is found by trying each cell's rectangle, so a
    // point beside the last column gives no cell.
    for (int column = 0; row >= 0 && column < columnCount(); ++column) {
        if (logView()->cellRect(row, column).contains(viewportPoint))
            return {row, column};
    }
    return {};
}

TTableCell TAccessibleLogView::currentCell() const
{
    return {logView()->currentRow(), logView()->currentColumn()};
}

std::pair<int, int> TAccessibleLogView::selectedRowSpan() const
{
    return logView()->selection();
}

// Over the column as the rows in view are, in the header's strip.
QRect TAccessibleLogView::headerRect(int column) const
{
    // Only the left edge comes from a cell; width and height belong to the column and the strip. A
    // left edge of 120 and a width of 80 cover x from 120 to 199.
    const int left = logView()->cellRect(logView()->topRow(), column).left();
    return QRect(left, 0, logView()->columnWidth(column), logView()->headerHeight());
}

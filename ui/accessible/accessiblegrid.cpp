/*
 * Presents the string grid to assistive technology as a table of cells. The table creates cell
 * interfaces on request and keeps them in cells_ under their row-major index, the same number that
 * child() and indexOfChild() use. A cell stores just its row and column and asks the grid for
 * text, place and state each time, so it follows scrolling and log changes. The table calls take
 * row before column, while the grid's own methods take column before row.
 */
#include "accessiblegrid.h"

#include "stringgrid.h"

namespace {

// One cell of the grid; it reads its text from the log whenever asked.
// Asked for the focus (AT-SPI's GrabFocus), it becomes the current cell and
// is scrolled into view, so that it is shown and spoken.
class TAccessibleGridCell : public TAccessiblePart<TStringGrid>,
                            public QAccessibleTableCellInterface,
                            public QAccessibleActionInterface {
public:
    TAccessibleGridCell(TStringGrid* grid, int row, int column) : TAccessiblePart(grid), row_(row), column_(column) { }

    // A client may hold a cell longer than its row or the grid exists, so the other methods test
    // this before they use the owner.
    bool isValid() const override { return owner() && row_ < owner()->rowCount(); }
    QAccessible::Role role() const override { return QAccessible::Cell; }

    QString text(QAccessible::Text type) const override
    {
        if (!isValid() || (type != QAccessible::Name && type != QAccessible::Value))
            return {};
        return owner()->cellText(column_, row_);
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect cell = owner()->cellRect(column_, row_);
        // cellRect() is relative to the viewport, while accessibility wants screen coordinates. A
        // cell scrolled out of view has an empty rectangle.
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
        // Column 0 is the fixed one, in which a click selects nothing, so its cells do not offer
        // selection or focus.
        state.selectable = column_ > 0;
        state.focusable = column_ > 0;
        state.selected = isSelected();
        // The current cell stays selected when the grid loses the keyboard focus, but is focused
        // just while the grid has it.
        state.focused = state.selected && owner()->hasFocus();
        state.invisible = !owner()->cellRect(column_, row_).isValid();
        return state;
    }

    // The caller gets a bare void pointer, so each cast must yield the address of the right base.
    // With several base classes these addresses differ, and returning `this` itself would be
    // wrong.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return isValid() ? QStringList {setFocusAction()} : QStringList {}; }
    void doAction(const QString& name) override
    {
        if (name != setFocusAction() || !isValid())
            return;
        owner()->setFocus();
        owner()->showCell(column_, row_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    bool isSelected() const override
    {
        // Tests the owner itself, since it can also be called on a cell that is no longer valid.
        return owner() && owner()->currentRow() == row_ && owner()->currentColumn() == column_;
    }
    // Row 0 holds the header texts: a cell's header is row 0's cell of its
    // column. Row 0's own cells answer it too, since Qt's bridge asks the
    // top cell of a column for the column's header.
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        if (!isValid())
            return {};
        return {tableOf()->cellAt(0, column_)};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override
    {
        // The cells of column 0 are the row headers, so they have none themselves.
        if (column_ == 0 || !isValid())
            return {};
        return {tableOf()->cellAt(row_, 0)};
    }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    QAccessibleTableInterface* tableOf() const { return parent()->tableInterface(); }

    int row_;
    int column_;
};

} // namespace

TAccessibleGrid::TAccessibleGrid(QWidget* grid) : QAccessibleWidget(grid, QAccessible::Table) { }

TStringGrid* TAccessibleGrid::grid() const
{
    // The cast is unchecked. It holds because the factory makes this interface for widgets of
    // class TStringGrid.
    return static_cast<TStringGrid*>(widget());
}

QAccessible::State TAccessibleGrid::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    return state;
}

int TAccessibleGrid::rowCount() const
{
    return grid()->rowCount();
}

int TAccessibleGrid::columnCount() const
{
    return grid()->columnCount();
}

int TAccessibleGrid::childCount() const
{
    return rowCount() * columnCount();
}

QAccessibleInterface* TAccessibleGrid::cellAt(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    // With four columns, row 2, column 3 has the key 2 * 4 + 3 = 11. Rows added at the end do not
    // change the keys of earlier cells; a changing column count would.
    return cells_.partFor(row * columnCount() + column, [&] { return new TAccessibleGridCell(grid(), row, column); });
}

QAccessibleInterface* TAccessibleGrid::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    return cellAt(index / columnCount(), index % columnCount());
}

int TAccessibleGrid::indexOfChild(const QAccessibleInterface* child) const
{
    // The const_cast is needed because tableCellInterface() is not const. A null child leaves
    // `cell` null, so the next line returns before it touches the child; that line also turns away
    // cells of other tables.
    const auto* cell = child ? const_cast<QAccessibleInterface*>(child)->tableCellInterface() : nullptr;
    if (!cell || child->parent() != this)
        return -1;
    return cell->rowIndex() * columnCount() + cell->columnIndex();
}

QAccessibleInterface* TAccessibleGrid::childAt(int x, int y) const
{
    const QPoint local = grid()->viewport()->mapFromGlobal(QPoint(x, y));
    // Looks just at the rows on screen, as a log can be long. The + 1 takes in a bottom row that
    // is partly shown: with top row 3 and four whole rows, rows 3 to 7 are tried.
    for (int row = grid()->topRow(); row < std::min(rowCount(), grid()->topRow() + grid()->fullyVisibleRows() + 1);
         ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            if (grid()->cellRect(column, row).contains(local))
                return cellAt(row, column);
        }
    }
    // Points on the line between two cells or beyond the last one belong to no cell.
    return nullptr;
}

QAccessibleInterface* TAccessibleGrid::focusChild() const
{
    return grid()->hasFocus() ? cellAt(grid()->currentRow(), grid()->currentColumn()) : nullptr;
}

int TAccessibleGrid::selectedCellCount() const
{
    // The current cell counts as the selection, so there is exactly one unless the grid is empty.
    return rowCount() > 0 ? 1 : 0;
}

QList<QAccessibleInterface*> TAccessibleGrid::selectedCells() const
{
    // cellAt() checks the range, so a current cell outside the table gives an empty list.
    QAccessibleInterface* current = cellAt(grid()->currentRow(), grid()->currentColumn());
    return current ? QList<QAccessibleInterface*> {current} : QList<QAccessibleInterface*> {};
}

// Row 0 holds the header texts; they describe the columns.
QString TAccessibleGrid::columnDescription(int column) const
{
    return column >= 0 && column < columnCount() ? grid()->cellText(column, 0) : QString();
}

QString TAccessibleGrid::rowDescription(int row) const
{
    return row >= 0 && row < rowCount() ? grid()->cellText(0, row) : QString();
}

void* TAccessibleGrid::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    // Interfaces other than the table are left to the base class, which would otherwise no longer
    // be asked for them.
    return QAccessibleWidget::interface_cast(type);
}

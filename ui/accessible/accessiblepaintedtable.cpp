/*
 * Presents a self-painted scroll area to assistive technology as a table, with cell objects made
 * on request. Subclasses supply counts, texts, rectangles and the current cell or selected span,
 * and the traits choose between variants of behaviour. A cell stores a row key instead of a row
 * and asks the table for its present row at each use. The cell cache is shared by the lookups and
 * is purged when rows go, so rowKey and rowOfKey must agree for as long as a row exists.
 */
#include "accessiblepaintedtable.h"

#include <QAbstractScrollArea>

#include <limits>

namespace {

// A selection of a million rows is not listed cell by cell.
constexpr int mostSelectedCellsListed = 1000;

// One cell of a painted table, or the header cell of its column; it reads
// everything through its table whenever asked. Asked for the focus
// (AT-SPI's GrabFocus) where its table allows, it is shown and current.
class TAccessiblePaintedCell : public TAccessiblePart<QWidget>,
                               public QAccessibleTableCellInterface,
                               public QAccessibleActionInterface {
public:
    // A header cell belongs to no row, so its key is never used to find one.
    TAccessiblePaintedCell(TAccessiblePaintedTable* table, quint64 rowKey, int column, bool header)
        : TAccessiblePart(table->view()), table_(table), rowKey_(rowKey), column_(column), header_(header)
    {
    }

    // The owner is tested first because the row and column counts are read from the widget. A cell
    // whose key no longer finds a row is invalid.
    bool isValid() const override { return owner() && (header_ || (row() >= 0 && column_ < table_->columnCount())); }
    QAccessible::Role role() const override { return header_ ? QAccessible::ColumnHeader : table_->traits().cellRole; }

    QString text(QAccessible::Text type) const override
    {
        const bool asked = type == QAccessible::Name || (type == QAccessible::Value && table_->traits().valueIsText);
        if (!asked || !isValid())
            return {};
        return header_ ? table_->columnDescription(column_) : table_->cellText(row(), column_);
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect shown = header_ ? table_->headerRect(column_) : table_->cellRect(row(), column_);
        // Tables give rectangles in viewport coordinates, while assistive technology expects
        // screen ones. A cell with no valid rectangle yields an empty one, and state() calls it
        // invisible.
        return shown.isValid() ? QRect(table_->view()->viewport()->mapToGlobal(shown.topLeft()), shown.size())
                               : QRect();
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.readOnly = table_->traits().readOnlyCells;
        // A header cell carries no selection or focus state.
        if (header_)
            return state;
        const int at = row();
        state.selectable = table_->isCellSelectable(at, column_);
        state.focusable = state.selectable;
        state.selected = isSelected();
        // The keyboard focus is the view's, so a cell has it only while the view does and the cell
        // is current.
        state.focused = owner()->hasFocus() && table_->currentCell() == TTableCell {at, column_};
        state.invisible = !table_->cellRect(at, column_).isValid();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        // Actions are offered only where the traits allow it, and header cells have none.
        if (type == QAccessible::ActionInterface && table_->traits().cellsTakeFocus && !header_)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return isValid() ? QStringList {setFocusAction()} : QStringList {}; }
    void doAction(const QString& name) override
    {
        if (name != setFocusAction() || !isValid())
            return;
        owner()->setFocus();
        table_->showCell(row(), column_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    bool isSelected() const override { return !header_ && owner() && table_->isCellSelected(row(), column_); }
    // A table's top cell of a column answers for the column's header too
    // where a row holds the headers, since Qt's bridge asks it for them.
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        if (header_ || !isValid())
            return {};
        if (table_->traits().headerCells)
            return {table_->headerCell(column_)};
        if (table_->traits().headerRow >= 0)
            return {table_->cellAt(table_->traits().headerRow, column_)};
        return {};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override
    {
        const int headerColumn = table_->traits().headerColumn;
        // A cell of the header column gets no row header, since it would name itself.
        if (header_ || headerColumn < 0 || column_ == headerColumn || !isValid())
            return {};
        return {table_->cellAt(row(), headerColumn)};
    }
    int columnIndex() const override { return column_; }
    // -1 marks a cell outside the rows; indexOfChild relies on it to refuse header cells.
    int rowIndex() const override { return header_ || !owner() ? -1 : row(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    int row() const { return table_->rowOfKey(rowKey_); }

    // The table outlives its cells: it deletes them when it goes.
    TAccessiblePaintedTable* table_;
    quint64 rowKey_;
    int column_;
    bool header_;
};

} // namespace

TAccessiblePaintedTable::TAccessiblePaintedTable(QWidget* view, const TTraits& traits)
    : QAccessibleWidget(view, traits.role), traits_(traits)
{
}

QAbstractScrollArea* TAccessiblePaintedTable::view() const
{
    return static_cast<QAbstractScrollArea*>(widget());
}

int TAccessiblePaintedTable::rowOfKey(quint64 key) const
{
    // By default the key is the row number: with 5 rows, key 4 is row 4 and key 5 finds nothing. A
    // subclass whose rows can go from the middle has to override this together with rowKey.
    return key < static_cast<quint64>(rowCount()) ? static_cast<int>(key) : -1;
}

QAccessible::State TAccessiblePaintedTable::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiSelectable = traits_.multiSelectable;
    return state;
}

// Cells are numbered row by row: with 4 columns, row 2, column 3 is child 11, and child() turns 11
// back into 11 / 4 = 2 and 11 % 4 = 3. The product is taken in 64 bits and capped at the largest
// int, as a long log could overflow it.
int TAccessiblePaintedTable::childIndex(int row, int column) const
{
    const long long index = static_cast<long long>(row) * columnCount() + column;
    return static_cast<int>(std::min<long long>(index, std::numeric_limits<int>::max()));
}

int TAccessiblePaintedTable::childCount() const
{
    // The index just past the last cell is the count: 3 rows of 4 columns give 12.
    return childIndex(rowCount(), 0);
}

QAccessibleInterface* TAccessiblePaintedTable::cellAt(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    // When rowMeaning() has changed, cells whose keys no longer find a row are dropped before the
    // lookup, without waiting for a modelChange event.
    if (rowMeaning() != cachedRowMeaning_) {
        cachedRowMeaning_ = rowMeaning();
        forgetCellsOfGoneRows();
    }
    const quint64 key = rowKey(row);
    auto* self = const_cast<TAccessiblePaintedTable*>(this);
    // The cache is keyed by row key and column, so a cell is still found after its row has moved.
    return cells_.partFor({key, column}, [&] { return new TAccessiblePaintedCell(self, key, column, false); });
}

QAccessibleInterface* TAccessiblePaintedTable::headerCell(int column) const
{
    if (!traits_.headerCells || column < 0 || column >= columnCount())
        return nullptr;
    auto* self = const_cast<TAccessiblePaintedTable*>(this);
    return headers_.partFor(column, [&] { return new TAccessiblePaintedCell(self, 0, column, true); });
}

QAccessibleInterface* TAccessiblePaintedTable::child(int index) const
{
    // Zero columns must not reach the division below.
    if (index < 0 || index >= childCount() || columnCount() == 0)
        return nullptr;
    return cellAt(index / columnCount(), index % columnCount());
}

int TAccessiblePaintedTable::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* cell = child ? const_cast<QAccessibleInterface*>(child)->tableCellInterface() : nullptr;
    // A null child, a part of another table, a header cell and a cell whose row is gone all give
    // -1.
    if (!cell || child->parent() != this || cell->rowIndex() < 0)
        return -1;
    return childIndex(cell->rowIndex(), cell->columnIndex());
}

QAccessibleInterface* TAccessiblePaintedTable::childAt(int x, int y) const
{
    const QPoint local = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const TTableCell under = cellAtPoint(local);
    // The rectangle is tested as well because cellAtPoint may look at one axis only, as the list
    // box does with y.
    return under.isValid() && cellRect(under.row, under.column).contains(local) ? cellAt(under.row, under.column)
                                                                                : nullptr;
}

QAccessibleInterface* TAccessiblePaintedTable::focusChild() const
{
    const TTableCell current = currentCell();
    // Without a current cell the row is negative, and cellAt answers with null.
    return widget()->hasFocus() ? cellAt(current.row, current.column) : nullptr;
}

bool TAccessiblePaintedTable::isCellSelected(int row, int column) const
{
    // A cell whose row is gone asks with row -1, which must not match an absent current cell.
    if (row < 0)
        return false;
    if (!traits_.selectsRows)
        return currentCell() == TTableCell {row, column};
    const auto [first, last] = selectedRowSpan();
    return first >= 0 && row >= first && row <= last;
}

bool TAccessiblePaintedTable::isRowSelected(int row) const
{
    return traits_.selectsRows && isCellSelected(row, 0);
}

int TAccessiblePaintedTable::selectedRowCount() const
{
    const auto [first, last] = traits_.selectsRows ? selectedRowSpan() : std::pair(-1, -1);
    // Both ends belong to the span: {2, 4} is 3 rows, and a negative start is none.
    return first < 0 ? 0 : last - first + 1;
}

QList<int> TAccessiblePaintedTable::selectedRows() const
{
    const auto [first, last] = traits_.selectsRows ? selectedRowSpan() : std::pair(-1, -1);
    QList<int> rows;
    for (int row = first; row >= 0 && row <= last; ++row)
        rows << row;
    return rows;
}

int TAccessiblePaintedTable::selectedCellCount() const
{
    // Whole rows are selected, so 3 rows of 5 columns count as 15 cells.
    if (traits_.selectsRows)
        return selectedRowCount() * columnCount();
    const TTableCell current = currentCell();
    return current.isValid() && current.row < rowCount() && current.column < columnCount() ? 1 : 0;
}

QList<QAccessibleInterface*> TAccessiblePaintedTable::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    if (!traits_.selectsRows) {
        const TTableCell current = currentCell();
        if (QAccessibleInterface* cell = cellAt(current.row, current.column))
            cells << cell;
        return cells;
    }
    const auto [first, last] = selectedRowSpan();
    // The limit is tested between rows, so the last row is listed whole: 3 columns stop at 1002
    // cells. selectedCellCount still gives the full number.
    for (int row = first; row >= 0 && row <= last && cells.size() < mostSelectedCellsListed; ++row) {
        for (int column = 0; column < columnCount(); ++column)
            cells << cellAt(row, column);
    }
    return cells;
}

// Rows are only appended or taken away from the end, or (in a list) taken
// away with the rows after them following; a cell knows its row by its
// key, so only the cells of rows that went need forgetting.
void TAccessiblePaintedTable::modelChange(QAccessibleTableModelChangeEvent* event)
{
    // The rows must already be gone from the widget when this event arrives, because rowOfKey
    // reads its present state. Inserted rows leave the existing keys valid.
    if (event->modelChangeType() == QAccessibleTableModelChangeEvent::RowsRemoved
        || event->modelChangeType() == QAccessibleTableModelChangeEvent::ModelReset)
        forgetCellsOfGoneRows();
}

void TAccessiblePaintedTable::forgetCellsOfGoneRows() const
{
    // Only row cells are dropped; header cells depend on no row and stay.
    cells_.forget([this](const std::pair<quint64, int>& key) { return rowOfKey(key.first) < 0; });
}

void* TAccessiblePaintedTable::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

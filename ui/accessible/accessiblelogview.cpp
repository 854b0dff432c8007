#include "accessiblelogview.h"

#include "logtablemodel.h"
#include "logview.h"

namespace {

constexpr qint64 headerRow = -1;

qint64 keyOf(qint64 row, int column)
{
    return row * TLogView::columnCount + column;
}

// A cell of the log view, or with row -1 the header cell of its column.
class TAccessibleLogCell : public TAccessiblePart<TLogView>, public QAccessibleTableCellInterface {
public:
    TAccessibleLogCell(TLogView* view, int row, int column) : TAccessiblePart(view), row_(row), column_(column) { }

    bool isValid() const override { return owner() && row_ < owner()->rowCount(); }
    QAccessible::Role role() const override { return row_ < 0 ? QAccessible::ColumnHeader : QAccessible::Cell; }

    QString text(QAccessible::Text type) const override
    {
        if (!isValid() || (type != QAccessible::Name && type != QAccessible::Value))
            return {};
        if (row_ < 0)
            return owner()->model().headerData(column_, Qt::Horizontal).toString();
        return owner()->model().text(row_, column_);
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        QRect cell = owner()->cellRect(row_, column_);
        if (row_ < 0) {
            const int left = owner()->cellRect(owner()->topRow(), column_).left();
            cell = QRect(left, 0, owner()->columnWidth(column_), owner()->headerHeight());
        }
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
        state.selectable = row_ >= 0;
        state.focusable = row_ >= 0;
        state.selected = isSelected();
        state.focused = state.selected && row_ == owner()->currentRow() && column_ == owner()->currentColumn()
            && owner()->hasFocus();
        state.invisible = row_ >= 0 && !owner()->cellRect(row_, column_).isValid();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }

    bool isSelected() const override
    {
        const auto [first, last] = owner() ? owner()->selection() : std::pair(-1, -1);
        return row_ >= 0 && row_ >= first && row_ <= last;
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        if (row_ < 0 || !isValid())
            return {};
        return {tableOf()->headerCell(column_)};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    TAccessibleLogView* tableOf() const { return static_cast<TAccessibleLogView*>(parent()); }

    int row_;
    int column_;
};

} // namespace

TAccessibleLogView::TAccessibleLogView(QWidget* view) : QAccessibleWidget(view, QAccessible::Table) { }

TLogView* TAccessibleLogView::view() const
{
    return static_cast<TLogView*>(widget());
}

QAccessible::State TAccessibleLogView::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiSelectable = true;
    return state;
}

QString TAccessibleLogView::text(QAccessible::Text type) const
{
    if (type == QAccessible::Name)
        return QStringLiteral("Журнал");
    return QAccessibleWidget::text(type);
}

int TAccessibleLogView::rowCount() const
{
    return view()->rowCount();
}

int TAccessibleLogView::columnCount() const
{
    return TLogView::columnCount;
}

int TAccessibleLogView::childCount() const
{
    return rowCount() * columnCount();
}

QAccessibleInterface* TAccessibleLogView::cellAt(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    return cells_.partFor(keyOf(row, column), [&] { return new TAccessibleLogCell(view(), row, column); });
}

QAccessibleInterface* TAccessibleLogView::headerCell(int column) const
{
    if (column < 0 || column >= columnCount())
        return nullptr;
    return cells_.partFor(
        keyOf(headerRow, column), [&] { return new TAccessibleLogCell(view(), static_cast<int>(headerRow), column); });
}

QAccessibleInterface* TAccessibleLogView::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    return cellAt(index / columnCount(), index % columnCount());
}

int TAccessibleLogView::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* cell = child ? const_cast<QAccessibleInterface*>(child)->tableCellInterface() : nullptr;
    if (!cell || child->parent() != this || cell->rowIndex() < 0)
        return -1;
    return cell->rowIndex() * columnCount() + cell->columnIndex();
}

QAccessibleInterface* TAccessibleLogView::childAt(int x, int y) const
{
    const QPoint local = view()->viewport()->mapFromGlobal(QPoint(x, y));
    for (int row = view()->topRow(); row <= view()->topRow() + view()->fullyVisibleRows(); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            if (view()->cellRect(row, column).contains(local))
                return cellAt(row, column);
        }
    }
    return nullptr;
}

QAccessibleInterface* TAccessibleLogView::focusChild() const
{
    return view()->hasFocus() && view()->currentRow() >= 0 ? cellAt(view()->currentRow(), view()->currentColumn())
                                                           : nullptr;
}

int TAccessibleLogView::selectedRowCount() const
{
    const auto [first, last] = view()->selection();
    return first < 0 ? 0 : last - first + 1;
}

QList<int> TAccessibleLogView::selectedRows() const
{
    const auto [first, last] = view()->selection();
    QList<int> rows;
    for (int row = first; row >= 0 && row <= last; ++row)
        rows << row;
    return rows;
}

bool TAccessibleLogView::isRowSelected(int row) const
{
    const auto [first, last] = view()->selection();
    return row >= 0 && row >= first && row <= last;
}

bool TAccessibleLogView::selectRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    view()->selectRows(row, row);
    return true;
}

int TAccessibleLogView::selectedCellCount() const
{
    return selectedRowCount() * columnCount();
}

QList<QAccessibleInterface*> TAccessibleLogView::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    const auto [first, last] = view()->selection();
    for (int row = first; row >= 0 && row <= last && cells.size() < 1000; ++row) {
        for (int column = 0; column < columnCount(); ++column)
            cells << cellAt(row, column);
    }
    return cells;
}

QString TAccessibleLogView::columnDescription(int column) const
{
    return column >= 0 && column < columnCount() ? view()->model().headerData(column, Qt::Horizontal).toString()
                                                 : QString();
}

void* TAccessibleLogView::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

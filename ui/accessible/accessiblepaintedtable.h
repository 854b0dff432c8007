#pragma once

#include "accessiblepart.h"

#include <QAccessibleWidget>

#include <utility>

class QAbstractScrollArea;

// A cell of a painted table by its row and column; {-1, -1} for none.
struct TTableCell {
    int row = -1;
    int column = -1;

    bool isValid() const { return row >= 0 && column >= 0; }
    bool operator==(const TTableCell&) const = default;
};

// A view that paints itself, as assistive technology sees it: a table,
// after Qt's QAccessibleTable. A view's interface describes it (rows,
// columns, headers, a cell's text and rectangle, the selection, a cell
// brought into view); this base makes the cells, numbers them as children
// row by row, keeps them and answers Qt's table and cell interfaces from
// that description. Cells are made when asked for and kept, so a long
// table costs nothing until a cell is read. Qt hands the table the view's
// own row events (modelChange()), where the cells of rows that went are
// forgotten; a view never reaches into its interface.
class TAccessiblePaintedTable : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    // How one painted table differs from another beyond its description.
    struct TTraits {
        QAccessible::Role role = QAccessible::Table;
        QAccessible::Role cellRole = QAccessible::Cell;
        bool readOnlyCells = true;
        // Cells answer for their Value with their text, as for their Name.
        bool valueIsText = true;
        bool multiSelectable = false;
        // The selection is of whole rows (selectedRowSpan()), not the current cell.
        bool selectsRows = false;
        // Cells offer the set-focus action, which shows them (showCell()).
        bool cellsTakeFocus = false;
        // Each column has a header cell of its own, no child of the table (headerRect()).
        bool headerCells = false;
        // A row or column of the table that holds the headers of the others.
        int headerRow = -1;
        int headerColumn = -1;
    };

    TAccessiblePaintedTable(QWidget* view, const TTraits& traits);

    // The description a view's interface gives. Rectangles are in the
    // view's viewport's coordinates and empty for what is not shown.
    virtual QString cellText(int row, int column) const = 0;
    virtual QRect cellRect(int row, int column) const = 0;
    virtual TTableCell cellAtPoint(QPoint viewportPoint) const = 0;
    // Where the keyboard is; the focused cell while the view has the focus.
    virtual TTableCell currentCell() const = 0;
    virtual std::pair<int, int> selectedRowSpan() const { return {-1, -1}; }
    virtual bool isCellSelectable(int, int) const { return true; }
    virtual QRect headerRect(int) const { return {}; }
    virtual void showCell(int, int) { }
    // What a row stands for, so that a cell follows its row while rows
    // before it go, and becomes invalid when its own row goes. A row by
    // default is its position.
    virtual quint64 rowKey(int row) const { return static_cast<quint64>(row); }
    virtual int rowOfKey(quint64 key) const;
    // When this changes, every row means something else (the timeline's
    // zoom) and the cells kept for the old rows are forgotten.
    virtual int rowMeaning() const { return 0; }

    const TTraits& traits() const { return traits_; }
    QAbstractScrollArea* view() const;
    bool isCellSelected(int row, int column) const;
    // The header cell of a column where the table has them.
    QAccessibleInterface* headerCell(int column) const;
    // The child index of a cell, capped where a long table would pass the int range.
    int childIndex(int row, int column) const;

    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

private:
    void forgetCellsOfGoneRows() const;

    TTraits traits_;
    mutable int cachedRowMeaning_ = 0;
    mutable TAccessibleParts<std::pair<quint64, int>> cells_;
    mutable TAccessibleParts<int> headers_;
};

#pragma once

#include "accessiblepart.h"

#include <QAccessibleWidget>

class TTimelineView;

// The timeline as assistive technology sees it: a table with a row per
// tick or band, as zoomed, and a column per lane (task), turned from how it
// is drawn: a screen reader reads the whole row when the row changes, so a
// move to the next tick reads that tick's lanes in view, and a move to
// another lane reads only the cell. Each cell is named "tick, task, status,
// time" and read from the log when asked for. Cells are made when asked
// for and kept while their zoom lasts.
class TAccessibleTimeline : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TAccessibleTimeline(QWidget* timeline);

    TTimelineView* timeline() const;

    QAccessible::Role role() const override { return QAccessible::Table; }
    QAccessible::State state() const override;
    QString text(QAccessible::Text type) const override;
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
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override { }

    // The child index of a cell, as events name it.
    static int childIndex(const TTimelineView& timeline, int lane, int band);

private:
    mutable TAccessibleParts<quint64> cells_;
};

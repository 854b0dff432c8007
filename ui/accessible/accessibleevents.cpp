/*
 * Sends accessibility events to Qt, from a plain event on an object up to the current cell of a
 * view. Calls about cells pass through announceCell, which turns row and column into a child index
 * for announce.
 */
#include "accessibleevents.h"

#include <QWidget>

void announce(QObject* object, QAccessible::Event event, int child)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent accessibleEvent(object, event);
    // Without a child index the event concerns the object itself.
    if (child >= 0)
        accessibleEvent.setChild(child);
    QAccessible::updateAccessibility(&accessibleEvent);
}

void announceRows(QObject* object, bool inserted, int first, int last)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTableModelChangeEvent event(object,
        inserted ? QAccessibleTableModelChangeEvent::RowsInserted : QAccessibleTableModelChangeEvent::RowsRemoved);
    event.setFirstRow(first);
    event.setLastRow(last);
    QAccessible::updateAccessibility(&event);
}

void announceCell(QWidget* view, QAccessible::Event event, int row, int column)
{
    if (!QAccessible::isActive())
        return;
    // The view may have no interface, no table or no such cell; a null at any step ends in
    // silence.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface* cells = table ? table->tableInterface() : nullptr;
    QAccessibleInterface* cell = cells ? cells->cellAt(row, column) : nullptr;
    if (cell)
        announce(view, event, table->indexOfChild(cell));
}

void announceCurrentCell(QWidget* view, int row, int column)
{
    announceCell(view, QAccessible::Selection, row, column);
    // Selection is told even without the focus.
    if (view->hasFocus())
        announceCell(view, QAccessible::Focus, row, column);
}

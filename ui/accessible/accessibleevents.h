#pragma once

#include <QAccessible>

class QObject;
class QWidget;

// What a widget tells assistive technology, when one is listening; each
// costs nothing otherwise.

// `event` on `object` or on its child `child`.
void announce(QObject* object, QAccessible::Event event, int child = -1);

// Rows `first` to `last` of `object` came or went. Qt hands the event to
// the object's table interface too, which takes up the change.
void announceRows(QObject* object, bool inserted, int first, int last);

// `event` on the cell at `row`, `column` of a view's table, named by the
// child index the view's table interface gives it; nothing where the
// table has no such cell.
void announceCell(QWidget* view, QAccessible::Event event, int row, int column);

// The current cell of a view, as Qt's item views tell it: selected, and
// focused while the view has the focus.
void announceCurrentCell(QWidget* view, int row, int column);

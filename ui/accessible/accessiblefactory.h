#pragma once

#include <QAccessible>

class QObject;

// Registers, once, the accessible interfaces of the widgets that paint
// themselves or are made of parts: the window, the list box, the grid and
// the number box. Each of those widgets calls it when it is made.
void installAccessibleInterfaces();

// Tells assistive technology, when one is listening, of `event` on
// `object` or on its child `child`; costs nothing otherwise.
void announce(QObject* object, QAccessible::Event event, int child = -1);

// Tells it that rows `first` to `last` of `object` came or went.
void announceRows(QObject* object, bool inserted, int first, int last);

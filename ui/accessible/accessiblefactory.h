#pragma once

// Registers, once, the accessible interfaces of the widgets that paint
// themselves or are made of parts: the window, the painted views (the
// grid, the list box, the log view, the timeline) and the number box.
// Each of those widgets calls it when it is made.
void installAccessibleInterfaces();

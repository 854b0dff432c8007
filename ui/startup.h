#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtGlobal>

#include <memory>

class QApplication;

// Makes the application object (a TApplication). Where no display can be
// opened it says so in one Russian line on standard error and ends the
// program with status 1 (Qt itself would abort); messages Qt prints
// meanwhile are held until the display is open, then passed on. From then
// on, where Qt cannot go on for want of memory (a thread it cannot start,
// memory run out where nothing can catch it), the program ends the same
// way: one Russian line, status 1.
// Where the window (`windowSize`) would not fit the primary screen at its
// scale factor, the application is made anew at the fitting scale.

// A scale factor asked for on the command line: `factor` times the
// screen's (0: none), or, with `fit`, the projector's scale for the window
// and a second window of at least `second` beside or below it.
struct TScaleRequest {
    double factor = 0;
    bool fit = false;
    QSize second;
};
std::unique_ptr<QApplication> openApplication(int& argc, char** argv, QSize windowSize, TScaleRequest scale = {});

// Loads Qt's own Russian texts (context menus, dialog buttons) from Qt's
// translations folder; false when they are not installed.
bool installQtTranslation(QApplication& application);

// Where a window of `size` designed at `designed` goes: there when it is
// wholly inside `available`, otherwise moved by the least amount that brings
// it inside (to the area's top left corner when it is larger).
QPoint placeWithin(QPoint designed, QSize size, const QRect& available);

// Where a second window of `size` goes beside the window `frame`, inside
// `available`: to its right, else below it, else to its left or above it,
// the first of these that covers none of it; where none is free, wherever
// in the area (beside it or in a corner) it covers the least of it.
QPoint placeBeside(const QRect& frame, QSize size, const QRect& available);

// The scale factor for a window of `size` (device-independent pixels) on an
// area of `physicalArea` pixels, where the screen asks for `requested`: the
// requested one when the window fits at it, otherwise the largest step of
// 0.25 below it at which it fits, and never less than 1.
qreal fittingScale(QSize size, QSize physicalArea, qreal requested);

// The projector's scale factor: the largest step of 0.25, from 0.5 to 4, at
// which a window of `size` and a second of `second` (device-independent
// pixels, 8 apart) fit `physicalArea` side by side or one below the other,
// each with `decoration` physical pixels of frame; 0.5 when none does.
qreal projectorScale(QSize size, QSize second, QSize physicalArea, QSize decoration);

// What a window manager's frame takes, at most, beside a window's own area.
inline constexpr QSize frameAllowance {8, 32};

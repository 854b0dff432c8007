#pragma once

#include "statuslog.h"

#include <QColor>

// The status colours of the analysis window on the palette's background:
// every fill at least 3:1 against it, and its letter (black or white) at
// least 4.5:1 on the fill (WCAG 2 contrast ratios). On a light background
// the yellow and the lavender of the chart are darkened, on a dark one the
// blue is lightened; the three stay apart under the three kinds of colour
// blindness (about 30 in CIELAB). A background between light and dark
// moves a fill further until it reaches 3:1.
struct TStatusColours {
    QColor fill;
    QColor ink;
};

TStatusColours statusColours(TTaskStatus status, const QColor& background);

// The WCAG 2 contrast ratio of two colours, 1 to 21.
double contrastRatio(const QColor& first, const QColor& second);

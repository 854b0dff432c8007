#pragma once

#include <QFont>

class QApplication;

// The window's face at 11 pixels; the headings' at 13. The face it was
// drawn with is asked for first; Liberation Sans has its metrics.
QFont formFont();
QFont headingFont();

// The classic widget style the window was laid out for.
void applyClassicStyle(QApplication& application);

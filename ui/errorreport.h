#pragma once

#include <QString>

class QWidget;

// Shows `message` in a modal error box with an OK button, captioned with
// the application's title (see applicationTitle). Timers keep running while the box is open.
void reportError(QWidget* parent, const QString& message);

#pragma once

#include <QLocale>
#include <QString>

// The executable's file name without its folder, cut at its first full
// stop, every character after the first in lower case.
QString applicationTitle(const QString& executablePath);

// The message with a full stop appended when its last character sorts
// after "." (so a message ending in ")" or "." gets none).
QString withFullStop(const QString& message);

// The separator the locale writes between hours and minutes.
QString localeTimeSeparator(const QLocale& locale);

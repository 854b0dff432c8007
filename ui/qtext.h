#pragma once

#include <QString>

#include <string>

// The model keeps text as UTF-8; Qt as UTF-16.
inline QString toQString(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string toStdString(const QString& text)
{
    return text.toStdString();
}

// A view never needs more of a text than fits across it; laying out a
// megabyte-long name on every paint would stall the window.
inline QString shownPart(QString text, qsizetype limit = 512)
{
    if (text.size() <= limit)
        return text;
    if (text.at(limit - 1).isHighSurrogate())
        --limit;
    text.truncate(limit);
    return text;
}

// A tooltip with a text's whole content, up to a length a tooltip can
// still show; beyond it the text ends in an ellipsis.
inline QString tipText(const QString& text, qsizetype limit = 2000)
{
    return text.size() <= limit ? text : shownPart(text, limit) + u'…';
}

class QLocale;

// The separator the locale writes between hours and minutes.
QString localeTimeSeparator(const QLocale& locale);

#include "qtext.h"

#include <QLocale>
#include <QRegularExpression>

QString localeTimeSeparator(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    const qsizetype hours = format.indexOf(QRegularExpression(QStringLiteral("[hH]")));
    if (hours < 0)
        return QStringLiteral(":");
    qsizetype start = hours;
    while (start < format.size() && (format.at(start) == u'h' || format.at(start) == u'H'))
        ++start;
    qsizetype end = start;
    while (end < format.size() && format.at(end) != u'm')
        ++end;
    const QString separator = format.mid(start, end - start).remove(u'\'');
    return separator.isEmpty() || end == format.size() ? QStringLiteral(":") : separator;
}

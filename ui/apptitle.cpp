#include "apptitle.h"

#include <QFileInfo>
#include <QRegularExpression>

QString applicationTitle(const QString& executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    const qsizetype stop = name.indexOf(u'.');
    if (stop >= 0)
        name.truncate(stop);
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

QString withFullStop(const QString& message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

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

#include "spokentext.h"

#include "qtext.h"

QString countText(long long count, const char* one, const char* few, const char* many)
{
    const long long tens = count % 100;
    const long long units = count % 10;
    const char* form = many;
    if (tens < 11 || tens > 14) {
        if (units == 1)
            form = one;
        else if (units >= 2 && units <= 4)
            form = few;
    }
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(form));
}

QString stepText(const TCommand& command)
{
    switch (command.kind) {
    case TCommand::Kind::add: return QStringLiteral("добавление задачи «%1»").arg(tipText(toQString(command.name), 80));
    case TCommand::Kind::start: return QStringLiteral("запуск моделирования");
    case TCommand::Kind::stop: return QStringLiteral("остановка моделирования");
    case TCommand::Kind::pause: return QStringLiteral("прерывание задачи");
    case TCommand::Kind::remove: return QStringLiteral("снятие задачи со строки %1").arg(command.listLine);
    case TCommand::Kind::edit: return QStringLiteral("изменение задачи на строке %1").arg(command.listLine);
    case TCommand::Kind::interval: return QStringLiteral("длительность %1 мс").arg(command.milliseconds);
    case TCommand::Kind::tick: return QStringLiteral("такт");
    case TCommand::Kind::step: return QStringLiteral("один такт");
    case TCommand::Kind::clock: break;
    }
    return {};
}

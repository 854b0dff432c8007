#include "startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct THeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

std::vector<THeldMessage> heldMessages;
QtMessageHandler passOn = nullptr;

void holdUntilTheDisplayIsOpen(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        heldMessages.push_back({type, context.category, text});
        return;
    }
    std::fputs("Планировщику заданий нужен графический дисплей, а его не удалось открыть\n", stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

void passHeldMessagesOn()
{
    for (const THeldMessage& message : heldMessages) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        passOn(message.type, context, message.text);
    }
    heldMessages.clear();
}

int clampedStart(int designed, int length, int first, int available)
{
    if (length >= available)
        return first;
    return std::clamp(designed, first, first + available - length);
}

} // namespace

std::unique_ptr<QApplication> openApplication(int& argc, char** argv)
{
    passOn = qInstallMessageHandler(holdUntilTheDisplayIsOpen);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(passOn);
    passHeldMessagesOn();
    return application;
}

bool installQtTranslation(QApplication& application)
{
    auto* translator = new QTranslator(&application);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(
            QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        delete translator;
        return false;
    }
    return QApplication::installTranslator(translator);
}

QPoint placeWithin(QPoint designed, QSize size, const QRect& available)
{
    return {clampedStart(designed.x(), size.width(), available.left(), available.width()),
        clampedStart(designed.y(), size.height(), available.top(), available.height())};
}

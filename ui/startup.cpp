#include "startup.h"

#include "application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <new>
#include <vector>

namespace {

struct THeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

std::vector<THeldMessage> heldMessages;
QtMessageHandler passOn = nullptr;
std::terminate_handler defaultTerminate = nullptr;

[[noreturn]] void endForWantOfMemory() noexcept
{
    std::fputs("Планировщику заданий не хватило памяти, и продолжать работу нельзя\n", stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

// What Qt says when it cannot go on for want of memory: a thread it could
// not start (it would wait for it for ever), or the connection to the
// display closed by the X library for want of memory (error 3); Qt would
// end with an English line, or not end at all.
bool qtCannotGoOn(QtMsgType type, const QString& text)
{
    if (type != QtWarningMsg && type != QtCriticalMsg)
        return false;
    return text.startsWith(QLatin1String("QThread::start: Thread creation error"))
        || text.startsWith(QLatin1String("The X11 connection broke (error 3)"));
}

void watchForWantOfMemory(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (qtCannotGoOn(type, text))
        endForWantOfMemory();
    passOn(type, context, text);
}

// Memory ran out where nothing can catch it (a thread of Qt's own, or code
// that may not throw): one line and status 1 rather than an abort.
void onTerminate()
{
    if (const std::exception_ptr failure = std::current_exception()) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::bad_alloc&) {
            endForWantOfMemory();
        } catch (...) {
        }
    }
    defaultTerminate();
}

void holdUntilTheDisplayIsOpen(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (qtCannotGoOn(type, text))
        endForWantOfMemory();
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

std::unique_ptr<QApplication> openApplication(int& argc, char** argv, QSize windowSize, TScaleRequest scale)
{
    defaultTerminate = std::set_terminate(onTerminate);
    passOn = qInstallMessageHandler(holdUntilTheDisplayIsOpen);
    // The application takes its own options out of argv; a second one needs them too.
    std::vector<char*> arguments(argv, argv + argc + 1);
    const int count = argc;
    const double environment
        = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0;
    if (scale.factor > 0)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(environment * scale.factor));
    std::unique_ptr<QApplication> application = std::make_unique<TApplication>(argc, argv);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const qreal current = screen->devicePixelRatio();
        const QSize physical = screen->availableGeometry().size() * current;
        const qreal wanted = scale.fit ? projectorScale(windowSize, scale.second, physical, frameAllowance)
                                       : fittingScale(windowSize, physical, current);
        if (wanted != current) {
            const double factor = scale.factor > 0 ? environment * scale.factor : environment;
            application.reset();
            qputenv("QT_SCALE_FACTOR", QByteArray::number(factor * wanted / current));
            argc = count;
            std::copy(arguments.begin(), arguments.end(), argv);
            application = std::make_unique<TApplication>(argc, argv);
        }
    }
    qInstallMessageHandler(watchForWantOfMemory);
    passHeldMessagesOn();
    return application;
}

qreal fittingScale(QSize size, QSize physicalArea, qreal requested)
{
    const auto fits = [&](qreal scale) {
        return size.width() * scale <= physicalArea.width() && size.height() * scale <= physicalArea.height();
    };
    if (requested <= 1 || fits(requested))
        return requested;
    qreal scale = std::floor(requested * 4) / 4;
    if (scale == requested)
        scale -= 0.25;
    while (scale > 1 && !fits(scale))
        scale -= 0.25;
    return std::max<qreal>(scale, 1);
}

qreal projectorScale(QSize size, QSize second, QSize physicalArea, QSize decoration)
{
    constexpr int gap = 8;
    const auto fits = [&](qreal scale) {
        const auto scaled = [scale](int length) { return length * scale; };
        const bool beside = scaled(size.width() + gap + second.width()) + 2 * decoration.width() <= physicalArea.width()
            && scaled(std::max(size.height(), second.height())) + decoration.height() <= physicalArea.height();
        const bool below = scaled(std::max(size.width(), second.width())) + decoration.width() <= physicalArea.width()
            && scaled(size.height() + gap + second.height()) + 2 * decoration.height() <= physicalArea.height();
        return beside || below;
    };
    for (qreal scale = 4; scale > 0.5; scale -= 0.25) {
        if (fits(scale))
            return scale;
    }
    return 0.5;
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

QPoint placeBeside(const QRect& frame, QSize size, const QRect& available)
{
    constexpr int gap = 8;
    const int after = frame.x() + frame.width() + gap;
    const int below = frame.y() + frame.height() + gap;
    const QPoint wanted[] = {{after, frame.y()}, {frame.x(), below}, {frame.x() - gap - size.width(), frame.y()},
        {frame.x(), frame.y() - gap - size.height()}, available.topLeft(),
        {available.right() + 1 - size.width(), available.top()},
        {available.left(), available.bottom() + 1 - size.height()},
        {available.right() + 1 - size.width(), available.bottom() + 1 - size.height()}};
    QPoint best;
    qint64 leastCovered = std::numeric_limits<qint64>::max();
    for (const QPoint& place : wanted) {
        const QPoint placed = placeWithin(place, size, available);
        const QRect covered = QRect(placed, size).intersected(frame);
        const qint64 area = covered.isEmpty() ? 0 : qint64(covered.width()) * covered.height();
        if (area < leastCovered) {
            best = placed;
            leastCovered = area;
        }
        if (area == 0)
            break;
    }
    return best;
}

#include "windowcommandline.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <cstdio>

namespace {

// The options QGuiApplication and QApplication take from the command line,
// with a value where they take one; hidden from the help.
const char* const qtOptionsWithValue[]
    = {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon", "qwindowtitle",
        "session", "display", "geometry", "style", "stylesheet", "qmljsdebugger", "name", "title", "visual"};
const char* const qtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

void addQtOptions(QCommandLineParser& parser)
{
    for (const char* name : qtOptionsWithValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : qtFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

TCommandLine refused(const QString& error)
{
    return {TCommandLine::TAction::Refuse, QString(), error};
}

void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

bool readScale(const QString& text, TCommandLine& line)
{
    if (text == QLatin1String("fit")) {
        line.scaleToFit = true;
        return true;
    }
    bool number = false;
    const double factor = text.toDouble(&number);
    if (!number || !(factor >= smallestScale && factor <= largestScale))
        return false;
    line.scale = factor;
    return true;
}

} // namespace

TCommandLine parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList {QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption scale(QStringLiteral("scale"), QString(), QStringLiteral("factor"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(scale);
    addQtOptions(parser);
    if (!parser.parse(arguments)) {
        if (!parser.unknownOptionNames().isEmpty())
            return refused(QStringLiteral("неизвестный параметр: %1").arg(parser.unknownOptionNames().constFirst()));
        return refused(QStringLiteral("неверная командная строка: %1").arg(parser.errorText()));
    }
    if (parser.isSet(help))
        return {TCommandLine::TAction::ShowHelp, QString(), QString()};
    if (parser.isSet(version))
        return {TCommandLine::TAction::ShowVersion, QString(), QString()};
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return refused(QStringLiteral("можно открыть только один файл сценария, а названо %1").arg(files.size()));
    if (files.size() == 1 && files.constFirst().isEmpty())
        return refused(QStringLiteral("пустое имя файла сценария"));
    TCommandLine line {TCommandLine::TAction::OpenWindow, files.value(0), QString()};
    if (parser.isSet(scale) && !readScale(parser.value(scale), line))
        return refused(QStringLiteral("масштаб — число от 0.5 до 4 или fit, а не «%1»").arg(parser.value(scale)));
    return line;
}

QString commandLineHelp()
{
    return QStringLiteral("Использование: scheduler [ПАРАМЕТР] [ФАЙЛ.scenario]\n"
                          "Планировщик заданий: окно для наблюдения за работой приоритетного планировщика.\n"
                          "\n"
                          "  ФАЙЛ.scenario      открыть сценарий в окне\n"
                          "  --scale МАСШТАБ    увеличить окна в МАСШТАБ раз (от 0.5 до 4)\n"
                          "  --scale fit        для проектора: наибольший масштаб с шагом 0.25, при котором\n"
                          "                     окно и окно диаграммы рядом с ним или под ним умещаются на экране\n"
                          "  -h, --help         показать эту справку и выйти\n"
                          "  --version          показать версию и выйти\n"
                          "\n"
                          "Коды выхода: 0 окно закрыто (или показана справка либо версия), 1 нет графического\n"
                          "дисплея или Qt не может работать без памяти, 2 неверная командная строка.\n");
}

QStringList argumentsOf(int argc, const char* const* argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

int answerWithoutWindow(const TCommandLine& commandLine, const QString& version)
{
    switch (commandLine.action) {
    case TCommandLine::TAction::ShowHelp: print(stdout, commandLineHelp()); return 0;
    case TCommandLine::TAction::ShowVersion: print(stdout, QStringLiteral("scheduler %1\n").arg(version)); return 0;
    case TCommandLine::TAction::Refuse:
        print(stderr, QStringLiteral("scheduler: %1\n").arg(commandLine.error));
        return commandLineErrorStatus;
    case TCommandLine::TAction::OpenWindow: break;
    }
    return -1;
}

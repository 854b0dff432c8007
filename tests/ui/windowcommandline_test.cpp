/*
 * Checks parseCommandLine row by row against a table of argument lists, then the help text and the
 * exit status for a bad command line. parse_data fills the table and Qt Test runs parse once per
 * row, so the columns declared in the one must match the fetches in the other by name and type. No
 * GUI application object is made: the parser gets plain string lists.
 */
#include "windowcommandline.h"

#include <QTest>

using TAction = TCommandLine::TAction;
// QTest columns hold their values by meta-type, so the action needs one to be stored and fetched.
Q_DECLARE_METATYPE(TAction)

class TCommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<TAction>("action");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("error");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("fit");
        // The defaults stand for "nothing expected": a row that names only an action expects no
        // file, no error, scale 0 and no fitting.
        const auto row = [](const char* name, QStringList arguments, TAction action, const QString& file = {},
                             const QString& error = {}, double scale = 0, bool fit = false) {
            // The program's name goes first, as in argv, so {"--help"} reaches the parser as
            // {"scheduler", "--help"}.
            arguments.prepend(QStringLiteral("scheduler"));
            // Values are matched to columns by position, so this order must stay that of the
            // addColumn calls.
            QTest::newRow(name) << arguments << action << file << error << scale << fit;
        };
        const QString badScale = QStringLiteral("масштаб — число от 0.5 до 4 или fit, а не «%1»");
        row("--scale with a factor", {QStringLiteral("--scale"), QStringLiteral("1.5")}, TAction::OpenWindow, {}, {},
            1.5);
        // Fitting leaves the factor at 0, and the value may be joined to the option by "=".
        row("--scale=fit and a file", {QStringLiteral("--scale=fit"), QStringLiteral("a.scenario")},
            TAction::OpenWindow, QStringLiteral("a.scenario"), {}, 0, true);
        // The lower bound itself is accepted: 0.5 opens the window while 0.25 is refused.
        row("--scale at its least", {QStringLiteral("--scale"), QStringLiteral("0.5")}, TAction::OpenWindow, {}, {},
            0.5);
        row("--scale below its range", {QStringLiteral("--scale"), QStringLiteral("0.25")}, TAction::Refuse, {},
            badScale.arg(QStringLiteral("0.25")));
        row("--scale above its range", {QStringLiteral("--scale"), QStringLiteral("4.5")}, TAction::Refuse, {},
            badScale.arg(QStringLiteral("4.5")));
        row("--scale not a number", {QStringLiteral("--scale"), QStringLiteral("big")}, TAction::Refuse, {},
            badScale.arg(QStringLiteral("big")));
        // "nan" converts to a double, and comparisons with it are false, so a check for "too small
        // or too large" alone would let it through.
        row("--scale not a number at all", {QStringLiteral("--scale"), QStringLiteral("nan")}, TAction::Refuse, {},
            badScale.arg(QStringLiteral("nan")));
        row("nothing: the window alone", {}, TAction::OpenWindow);
        row("a scenario file", {QStringLiteral("урок.scenario")}, TAction::OpenWindow, QStringLiteral("урок.scenario"));
        row("a file after --", {QStringLiteral("--"), QStringLiteral("-x.scenario")}, TAction::OpenWindow,
            QStringLiteral("-x.scenario"));
        // An empty argument counts as a file name and is refused, not taken for an absent one.
        row("an empty file name", {QString()}, TAction::Refuse, {}, QStringLiteral("пустое имя файла сценария"));
        row("--help", {QStringLiteral("--help")}, TAction::ShowHelp);
        row("-h", {QStringLiteral("-h")}, TAction::ShowHelp);
        row("help wins over a file", {QStringLiteral("a.scenario"), QStringLiteral("--help")}, TAction::ShowHelp);
        row("--version", {QStringLiteral("--version")}, TAction::ShowVersion);
        // -platform and -style take the next word as their value and -reverse takes none, which
        // leaves a.scenario as the one file.
        row("Qt's options let through",
            {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-style"),
                QStringLiteral("fusion"), QStringLiteral("-reverse"), QStringLiteral("a.scenario")},
            TAction::OpenWindow, QStringLiteral("a.scenario"));
        row("an unknown long option", {QStringLiteral("--fast")}, TAction::Refuse, {},
            QStringLiteral("неизвестный параметр: fast"));
        // -v is no short form of --version.
        row("an unknown short option", {QStringLiteral("-v")}, TAction::Refuse, {},
            QStringLiteral("неизвестный параметр: v"));
        row("two files", {QStringLiteral("a.scenario"), QStringLiteral("b.scenario")}, TAction::Refuse, {},
            QStringLiteral("можно открыть только один файл сценария, а названо 2"));
        // The English tail is QCommandLineParser's own message, so this row depends on Qt's
        // wording.
        row("a value-taking Qt option without its value", {QStringLiteral("-platform")}, TAction::Refuse, {},
            QStringLiteral("неверная командная строка: Missing value after '-platform'."));
    }
    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(TAction, action);
        QFETCH(QString, file);
        QFETCH(QString, error);
        QFETCH(double, scale);
        QFETCH(bool, fit);
        const TCommandLine parsed = parseCommandLine(arguments);
        QCOMPARE(parsed.action, action);
        QCOMPARE(parsed.scenarioFile, file);
        QCOMPARE(parsed.error, error);
        // Scale and fitting are compared only where a window is to open; other rows leave them
        // unchecked.
        if (action == TAction::OpenWindow) {
            QCOMPARE(parsed.scale, scale);
            QCOMPARE(parsed.scaleToFit, fit);
        }
    }

    void helpNamesEveryOptionAndStatus()
    {
        const QString help = commandLineHelp();
        for (const char* part : {"--help", "--version", "--scale МАСШТАБ", "--scale fit", "ФАЙЛ.scenario",
                 "Коды выхода: 0", "2 неверная командная строка"})
            QVERIFY2(help.contains(QString::fromUtf8(part)), part);
        // The help text above promises status 2, so the constant and the text have to change
        // together.
        QCOMPARE(commandLineErrorStatus, 2);
    }
};

QTEST_GUILESS_MAIN(TCommandLineTest)
#include "windowcommandline_test.moc"

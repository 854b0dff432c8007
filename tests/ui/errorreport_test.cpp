#include "errorreport.h"
#include "qtext.h"

#include <QTest>

class TErrorReportTest : public QObject {
    Q_OBJECT
private slots:
    void titleFromExecutable_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain name") << QStringLiteral("/usr/bin/scheduler") << QStringLiteral("scheduler");
        QTest::newRow("capitals after the first lowered")
            << QStringLiteral("/opt/SCHEDULER") << QStringLiteral("Scheduler");
        QTest::newRow("cut at the first full stop")
            << QStringLiteral("/x/Project1.release.exe") << QStringLiteral("Project1");
        QTest::newRow("folder dropped, dots in it ignored")
            << QStringLiteral("/a.b/c.d/Tool") << QStringLiteral("Tool");
        QTest::newRow("cyrillic lowered") << QStringLiteral("/x/ПЛАН.exe") << QStringLiteral("План");
        QTest::newRow("leading full stop leaves nothing") << QStringLiteral("/x/.hidden") << QString();
    }
    void titleFromExecutable()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(applicationTitle(path), title);
    }

    void fullStopRule_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("closing parenthesis")
            << QStringLiteral("List index out of bounds (-1)") << QStringLiteral("List index out of bounds (-1)");
        QTest::newRow("letter") << QStringLiteral("Not enough timers available")
                                << QStringLiteral("Not enough timers available.");
        QTest::newRow("cyrillic letter") << QStringLiteral("остановлено") << QStringLiteral("остановлено.");
        QTest::newRow("full stop kept single") << QStringLiteral("Done.") << QStringLiteral("Done.");
        QTest::newRow("digit sorts after full stop") << QStringLiteral("Code 7") << QStringLiteral("Code 7.");
        QTest::newRow("comma sorts before") << QStringLiteral("a,") << QStringLiteral("a,");
        QTest::newRow("empty stays empty") << QString() << QString();
    }
    void fullStopRule()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(withFullStop(message), shown);
    }

    void timeSeparatorOfLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("separator");
        QTest::newRow("C") << QStringLiteral("C") << QStringLiteral(":");
        QTest::newRow("Russian") << QStringLiteral("ru_RU") << QStringLiteral(":");
        QTest::newRow("Finnish uses a dot") << QStringLiteral("fi_FI") << QStringLiteral(".");
    }
    void timeSeparatorOfLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, separator);
        QCOMPARE(localeTimeSeparator(QLocale(locale)), separator);
    }
};

QTEST_GUILESS_MAIN(TErrorReportTest)
#include "errorreport_test.moc"

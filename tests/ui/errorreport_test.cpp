#include "errorreport.h"
#include "qtext.h"

#include <QMessageBox>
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

    void readableMessage_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        const QString word200(200, u'ж');
        QTest::newRow("short message as it is")
            << QStringLiteral("Не удалось: нет доступа.") << QStringLiteral("Не удалось: нет доступа.");
        QTest::newRow("a word of 200 characters kept") << QStringLiteral("имя ") + word200 + QStringLiteral(" конец")
                                                       << QStringLiteral("имя ") + word200 + QStringLiteral(" конец");
        QTest::newRow("a 1 MiB word cut after 200")
            << QStringLiteral("«") + QString(1 << 20, u'x') + QStringLiteral("» и дальше")
            << QStringLiteral("«") + QString(199, u'x') + QStringLiteral("… и дальше");
        QTest::newRow("many short words cut after 1000")
            << QStringLiteral("слово ").repeated(400) << QStringLiteral("слово ").repeated(400).left(1000) + u'…';
        QString pairs;
        for (int i = 0; i < 150; ++i)
            pairs += QStringLiteral("😀");
        QTest::newRow("no half of a pair") << u'a' + pairs << u'a' + pairs.left(198) + u'…';
    }
    void readableMessage()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(::readableMessage(message), shown);
    }

    // The box itself shows the readable text.
    void theBoxShowsTheReadableText()
    {
        QString shown;
        TErrorReport::answerWith([&](const QMessageBox& box) { shown = box.text(); });
        TErrorReport report(nullptr);
        report.report(toStdString(QStringLiteral("Файл «") + QString(5000, u'я') + QStringLiteral("»")).c_str());
        TErrorReport::answerWith({});
        QCOMPARE(shown, QStringLiteral("Файл «") + QString(199, u'я') + QStringLiteral("…"));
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

QTEST_MAIN(TErrorReportTest)
#include "errorreport_test.moc"

#include "analysisexport.h"
#include "analysiswindow.h"
#include "announcer.h"
#include "chart.h"
#include "filedialogs.h"
#include "formfixture.h"
#include "outputs.h"
#include "replayrun.h"
#include "scenario.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <sstream>

// The analysis window's exports, from a run made with the window's own
// controls, against what the replay tool makes of the run's journal.
class TAnalysisExportTest : public TFormFixture {
    Q_OBJECT
private:
    QTemporaryDir folder_;

    void makeRun()
    {
        addTask(QStringLiteral("Альфа, с запятой"), 3, 10);
        addTask(QStringLiteral("Бета \"в кавычках\""), 2, 20);
        click("btnname");
        tick(4);
        click("btnPauseTask");
        tick(3);
        click("btnStop");
        form_->showAnalysis();
        QVERIFY(QTest::qWaitForWindowExposed(form_->analysisWindow()));
    }

    // What scheduler-replay writes for the journal: its --chart or --stats.
    std::string replayToolOutput(bool chart) const
    {
        TReplay replay([](int, const std::string&) {});
        replay.run(parseScenario(form_->journal().text()));
        std::ostringstream out;
        if (chart)
            writeChartSvg(replay, out);
        else
            writeStatsTsv(replay, out);
        return out.str();
    }

    static QByteArray contentOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void cleanup()
    {
        answerFileDialogsWith({});
        TFormFixture::cleanup();
    }

    void theChartIsTheReplayToolsDocumentOrItsPicture()
    {
        makeRun();
        const QString svg = folder_.filePath(QStringLiteral("run.svg"));
        const QString png = folder_.filePath(QStringLiteral("run.png"));
        form_->analysisWindow()->saveChartTo(svg);
        form_->analysisWindow()->saveChartTo(png);
        QVERIFY(errors_.empty());
        QCOMPARE(contentOf(svg).toStdString(), replayToolOutput(true));
        QImage picture;
        QVERIFY(picture.loadFromData(contentOf(png), "PNG"));
        const QString document = QString::fromUtf8(contentOf(svg));
        const qsizetype width = document.indexOf(QLatin1String("width=\""));
        QVERIFY(width > 0);
        QCOMPARE(picture.width(), document.mid(width + 7, document.indexOf(u'"', width + 7) - width - 7).toInt());
    }

    void theStatisticsAreTheReplayToolsTableAsTsvOrCsv()
    {
        makeRun();
        const QString tsv = folder_.filePath(QStringLiteral("run.tsv"));
        const QString csv = folder_.filePath(QStringLiteral("run.csv"));
        form_->analysisWindow()->saveStatisticsTo(tsv);
        form_->analysisWindow()->saveStatisticsTo(csv);
        QVERIFY(errors_.empty());
        QCOMPARE(contentOf(tsv).toStdString(), replayToolOutput(false));
        const QList<QByteArray> lines = contentOf(csv).split('\n');
        const QList<QByteArray> tsvLines = contentOf(tsv).split('\n');
        QCOMPARE(lines.size(), tsvLines.size()); // a line for each, and nothing after the last line break
        QVERIFY(lines[1].startsWith("\"Альфа, с запятой\","));
        QVERIFY(lines[2].startsWith("\"Бета \"\"в кавычках\"\"\","));
        QVERIFY(lines[0].endsWith("\r"));
    }

    void controlSAsksForTheFileAndConfirmsTheSave_data()
    {
        QTest::addColumn<QKeyCombination>("keys");
        QTest::addColumn<QString>("name");
        QTest::newRow("chart") << (Qt::CTRL | Qt::Key_S) << QStringLiteral("chosen.svg");
        QTest::newRow("statistics") << (Qt::CTRL | Qt::SHIFT | Qt::Key_S) << QStringLiteral("chosen.tsv");
    }
    void controlSAsksForTheFileAndConfirmsTheSave()
    {
        QFETCH(QKeyCombination, keys);
        QFETCH(QString, name);
        makeRun();
        const QString path = folder_.filePath(name);
        answerFileDialogsWith([&](bool save) { return save ? path : QString(); });
        TAnalysisWindow* window = form_->analysisWindow();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, keys.key(), keys.keyboardModifiers());
        QVERIFY(!contentOf(path).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(form_->announcer().lastSent().startsWith(QStringLiteral("Сохранено: ") + name), 3000);
    }

    void aFileThatCannotBeWrittenIsReportedByName()
    {
        makeRun();
        const QString path = folder_.filePath(QStringLiteral("no-such-folder/run.svg"));
        form_->analysisWindow()->saveChartTo(path);
        QCOMPARE(errors_.size(), std::size_t {1});
        QVERIFY2(errors_[0].text.contains(path), qPrintable(errors_[0].text));
        QVERIFY(!QFile::exists(path));
    }

    void csvLinesOfTsvLines_data()
    {
        QTest::addColumn<QString>("tsv");
        QTest::addColumn<QString>("csv");
        QTest::newRow("plain") << QStringLiteral("A\t1\t\t2") << QStringLiteral("A,1,,2");
        QTest::newRow("comma") << QStringLiteral("a,b\t1") << QStringLiteral("\"a,b\",1");
        QTest::newRow("quote") << QStringLiteral("say \"hi\"\t1") << QStringLiteral("\"say \"\"hi\"\"\",1");
        QTest::newRow("escaped tab and backslash") << QStringLiteral("a\\tb\\\\c\t1") << QStringLiteral("a\tb\\c,1");
        QTest::newRow("escaped line break") << QStringLiteral("a\\nb\t1") << QStringLiteral("\"a\nb\",1");
    }
    void csvLinesOfTsvLines()
    {
        QFETCH(QString, tsv);
        QFETCH(QString, csv);
        QCOMPARE(QString::fromStdString(csvLineOfTsv(tsv.toStdString())), csv);
    }
};

QTEST_MAIN(TAnalysisExportTest)
#include "analysisexport_test.moc"

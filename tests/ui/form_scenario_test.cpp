#include "filedialogs.h"
#include "formfixture.h"
#include "scenario.h"
#include "scenarioplayer.h"
#include "session.h"

#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

// The run kept as a scenario: copied, saved through the file dialog,
// opened in place of the run, and what a bad file does.
class TFormScenarioTest : public TFormFixture {
    Q_OBJECT
private:
    QTemporaryDir dir_;

    QString journal() const { return QString::fromStdString(form_->journal().text()); }

    // A short run with a rename, a block and a removal, through the window.
    void runALittle()
    {
        addTask(QStringLiteral("А б"), 3, 10);
        addTask(QStringLiteral("q\"t"), 2, 20);
        click("btnname");
        tick(2);
        clickLine(0);
        typeInto("txtNameEdit", QStringLiteral("Новое"));
        control<QCheckBox>("chkBlock")->setChecked(true);
        click("btnSave");
        tick(3);
        clickLine(0);
        click("btnStopTask");
        tick(1);
        click("btnStop");
    }

    QStringList gridRows() const
    {
        QStringList rows;
        auto* grid = control<TStringGrid>("StringGrid1");
        for (int row = 0; row < grid->rowCount(); ++row)
            rows << gridRow(row) + u'|' + grid->cellText(3, row);
        return rows;
    }

    void answerDialogs(const QString& path)
    {
        answerFileDialogsWith([path](bool) { return path; });
    }

private slots:
    void cleanup()
    {
        answerFileDialogsWith({});
        TFormFixture::cleanup();
    }

    void copyingPutsTheJournalOnTheClipboard()
    {
        runALittle();
        QTest::keyClick(form_.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::clipboard()->text(), journal());
        QVERIFY(journal().contains(QStringLiteral("edit 0 name=\"Новое\" priority=10 actions=3 blocked=yes")));
    }

    void theJournalReplaysToTheWindowsLog()
    {
        runALittle();
        TSession replayed;
        replayed.writeLogHeader();
        TScenarioPlayer player(replayed, [](int, const std::string&) {});
        for (const TCommand& command : parseScenario(form_->journal().text()))
            QVERIFY(player.perform(command));
        const TStatusLog& log = replayed.scheduler().log();
        QCOMPARE(log.rowCount(), scheduler().log().rowCount());
        for (int row = 0; row < log.rowCount(); ++row) {
            for (int column = 0; column < 4; ++column)
                QCOMPARE(log.cell(column, row), scheduler().log().cell(column, row));
        }
    }

    void savedAndOpenedInAnotherWindowShowsTheSameRun()
    {
        runALittle();
        const QString path = dir_.filePath(QStringLiteral("run.scenario"));
        answerDialogs(path);
        QTest::keyClick(form_.get(), Qt::Key_S, Qt::ControlModifier);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(saved.readAll()), journal());

        const QStringList rows = gridRows();
        const QStringList lines = listLines();
        const QString shown = control<QLabel>("lbName")->accessibleName();
        form_ = std::make_unique<TForm1>();
        form_->show();
        QVERIFY(form_->openScenarioFile(path));
        form_->dispatch([] {});
        QCOMPARE(gridRows(), rows);
        QCOMPARE(listLines(), lines);
        QCOMPARE(control<QLabel>("lbName")->accessibleName(), shown);
        QVERIFY(errors_.empty());
    }

    void aBadLineIsReportedWithItsLineAndChangesNothing()
    {
        runALittle();
        const QString path = dir_.filePath(QStringLiteral("bad.scenario"));
        QFile bad(path);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("add A 1 1\nfrobnicate\n");
        bad.close();
        const QStringList rows = gridRows();
        const QString before = journal();
        answerDialogs(path);
        QTest::keyClick(form_.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(errors_.size(), std::size_t(1));
        QCOMPARE(errors_[0].text, path + QStringLiteral(":2: неизвестная команда: frobnicate."));
        QCOMPARE(gridRows(), rows);
        QCOMPARE(journal(), before);
    }

    void aFileThatCannotBeWrittenIsReportedWithItsName()
    {
        answerDialogs(dir_.filePath(QStringLiteral("no/such/folder/x.scenario")));
        QTest::keyClick(form_.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(errors_.size(), std::size_t(1));
        QVERIFY(errors_[0].text.startsWith(QStringLiteral("Не удалось сохранить сценарий «")));
        QVERIFY(errors_[0].text.contains(QStringLiteral("no/such/folder/x.scenario")));
    }

    void theListAndTheGridCarryTheCommandsInTheirContextMenus()
    {
        for (const char* name : {"listTasks", "StringGrid1"}) {
            QWidget* widget = control(name);
            QCOMPARE(widget->contextMenuPolicy(), Qt::ActionsContextMenu);
            QStringList texts;
            for (const QAction* action : widget->actions())
                texts << action->text() + u' ' + action->shortcut().toString();
            QVERIFY2(texts.contains(QStringLiteral("Сохранить сценарий… Ctrl+S")), qPrintable(texts.join(u',')));
            QVERIFY(texts.contains(QStringLiteral("Открыть сценарий… Ctrl+O")));
            QVERIFY(texts.contains(QStringLiteral("Копировать сценарий Ctrl+Shift+C")));
            QVERIFY(texts.contains(QStringLiteral("Диаграмма и статистика Ctrl+T")));
        }
    }

    void ctrlCInTheGridCopiesTheCurrentCell()
    {
        addTask(QStringLiteral("A"), 3, 10);
        click("btnname");
        tick(1);
        auto* grid = control<TStringGrid>("StringGrid1");
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        // The first column is fixed: the cursor starts in the priority column.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("10\n"));
        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Выполняется\n"));
    }
};

QTEST_MAIN(TFormScenarioTest)
#include "form_scenario_test.moc"

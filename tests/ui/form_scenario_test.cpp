#include "filedialogs.h"
#include "formfixture.h"
#include "scenario.h"
#include "scenarioplayer.h"
#include "session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// The run kept as a scenario: copied, saved through the file dialog,
// opened in place of the run, and what a bad file does.
class TFormScenarioTest : public TFormFixture {
    Q_OBJECT
private:
    std::optional<QTemporaryDir> dir_; // a fresh one for each test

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

    static void writeFile(const QString& path, const QByteArray& content)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }

    static QByteArray readWhole(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }

    static unsigned modeOf(const QString& path)
    {
        struct stat info = {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
    }

    static bool isFifo(const QString& path)
    {
        struct stat info = {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
    }

    // Reads a FIFO opened without waiting until its writer closes it: poll
    // reports the hang-up only once a writer has come and gone.
    static QByteArray readFifoToItsEnd(int fd)
    {
        QByteArray read;
        char buffer[65536];
        for (;;) {
            pollfd waiting = {fd, POLLIN, 0};
            if (::poll(&waiting, 1, 30000) <= 0)
                break;
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0)
                read.append(buffer, n);
            else if (n == 0 || errno != EAGAIN)
                break;
        }
        ::close(fd);
        return read;
    }

private slots:
    void init()
    {
        TFormFixture::init();
        dir_.emplace();
    }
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
        const QString path = dir_->filePath(QStringLiteral("run.scenario"));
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
        QVERIFY(openScenario(path));
        form_->dispatch([] {});
        QCOMPARE(gridRows(), rows);
        QCOMPARE(listLines(), lines);
        QCOMPARE(control<QLabel>("lbName")->accessibleName(), shown);
        QVERIFY(errors_.empty());
    }

    // What cannot be opened, each with the tool's "FILE:LINE: message" (the
    // box adds the full stop); the run stays as it was.
    void aFileThatCannotBeOpenedIsReportedAndChangesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("a bad line") << "file" << QByteArray("add A 1 1\nfrobnicate\n")
                                    << ":2: неизвестная команда: frobnicate.";
        QTest::newRow("a tick count past the limit") << "file" << QByteArray("start\ntick 99999999999999999999\n")
                                                     << ":2: такты сценария вместе больше 4194304.";
        QTest::newRow("ticks together past the limit")
            << "file" << QByteArray("start\ntick 2147483647\n") << ":2: такты сценария вместе больше 4194304.";
        // The window plays each line as soon as it is checked, so here the
        // limit is passed with millions of ticks already played into the
        // opened run, which must go whole; a tick by hand counts as a tick.
        QTest::newRow("the ticks of several lines past the limit")
            << "file" << QByteArray("start\ntick 4194304\ntick 1\n") << ":3: такты сценария вместе больше 4194304.";
        QTest::newRow("a tick by hand past the limit")
            << "file" << QByteArray("start\ntick 4194304\nstep\n") << ":3: такты сценария вместе больше 4194304.";
        QTest::newRow("a line past the limit")
            << "file" << QByteArray("start\n") + QByteArray(33554433, '#') << ":2: строка длиннее 33554432 байт.";
        QTest::newRow("a FIFO") << "fifo" << QByteArray() << ": это канал (FIFO), а открыть можно только обычный файл.";
        QTest::newRow("a folder") << "folder" << QByteArray() << ": это папка.";
        QTest::newRow("a missing file") << "missing" << QByteArray() << ": нет такого файла или папки.";
    }
    void aFileThatCannotBeOpenedIsReportedAndChangesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        runALittle();
        const QString path = dir_->filePath(QStringLiteral("refused.scenario"));
        if (kind == u"file")
            writeFile(path, content);
        else if (kind == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == u"folder")
            QVERIFY(QDir().mkpath(path));
        const QStringList rows = gridRows();
        const QString before = journal();
        const int ticks = form_->statistics().ticks();
        answerDialogs(path);
        QSignalSpy opened(form_.get(), &TForm1::scenarioOpened);
        QTest::keyClick(form_.get(), Qt::Key_O, Qt::ControlModifier);
        QVERIFY(opened.wait(30000));
        QCOMPARE(opened.constFirst().constFirst().toBool(), false);
        QCOMPARE(errors_.size(), std::size_t(1));
        QCOMPARE(errors_[0].text, path + message);
        QCOMPARE(gridRows(), rows);
        QCOMPARE(journal(), before);
        QCOMPARE(form_->statistics().ticks(), ticks);
    }

    void aDeviceIsRefusedWithoutBeingRead()
    {
        QVERIFY(!openScenario(QStringLiteral("/dev/zero")));
        QCOMPARE(errors_.size(), std::size_t(1));
        QCOMPARE(errors_[0].text, QStringLiteral("/dev/zero: это устройство, а открыть можно только обычный файл."));
    }

    // Cancelled at once, the opening ends without touching the run.
    void aCancelledOpeningChangesNothing()
    {
        runALittle();
        const QString path = dir_->filePath(QStringLiteral("long.scenario"));
        writeFile(path, "start\ntick 4194304\n");
        const QStringList rows = gridRows();
        const QString before = journal();
        QSignalSpy opened(form_.get(), &TForm1::scenarioOpened);
        form_->openScenarioFile(path);
        auto* progress = form_->findChild<QProgressDialog*>(QStringLiteral("openingProgress"));
        QVERIFY(progress);
        // Clicked while the dialog still waits to show itself.
        progress->findChild<QPushButton*>()->click();
        QVERIFY(opened.wait(30000));
        QCOMPARE(opened.constFirst().constFirst().toBool(), false);
        QVERIFY(errors_.empty());
        QCOMPARE(gridRows(), rows);
        QCOMPARE(journal(), before);
        QVERIFY(!form_->openingScenario());
    }

    // Millions of ticks on an empty list open as the tool plays them, and
    // the window takes them as one run of its own journal.
    void manyTicksOnAnEmptyListOpenWhole()
    {
        const QString path = dir_->filePath(QStringLiteral("empty.scenario"));
        writeFile(path, "start\ntick 4194304\nstop\n");
        QVERIFY(openScenario(path));
        QVERIFY(errors_.empty());
        QVERIFY2(journal().endsWith(QStringLiteral("start\ntick 4194304\nstop\n")), qPrintable(journal().right(200)));
        QCOMPARE(form_->statistics().ticks(), 4194304);
    }

    // A run the reader would refuse is saved, and the box says why it
    // cannot be read back.
    void aJournalPastTheTickLimitIsSavedWithABoxSayingSo()
    {
        const QString path = dir_->filePath(QStringLiteral("empty.scenario"));
        writeFile(path, "start\ntick 4194304\n");
        QVERIFY(openScenario(path));
        tick(1);
        const QString saved = dir_->filePath(QStringLiteral("saved.scenario"));
        answerDialogs(saved);
        QTest::keyClick(form_.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(errors_.size(), std::size_t(1));
        QCOMPARE(errors_[0].text,
            QStringLiteral("Сценарий сохранён, но в нём 4194305 тактов, больше 4194304: ни это окно, ни "
                           "scheduler-replay его не прочтут."));
        QCOMPARE(readWhole(saved), journal().toUtf8());
    }

    // Ctrl+S onto each kind of path, as the tool writes its outputs: a
    // regular file replaced whole (its mode kept), a symbolic link's target
    // written with the link left, a device written in place.
    void savingOntoEachKindOfPath_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a missing file") << "missing";
        QTest::newRow("a regular file") << "file";
        QTest::newRow("a symbolic link") << "link";
        QTest::newRow("a FIFO with a reader") << "fifo";
    }
    void savingOntoEachKindOfPath()
    {
        QFETCH(QString, kind);
        runALittle();
        const QString path = dir_->filePath(QStringLiteral("saved.scenario"));
        const QString target = dir_->filePath(QStringLiteral("target.scenario"));
        QByteArray readFromFifo;
        std::thread reader;
        if (kind == u"file") {
            writeFile(path, "old");
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        } else if (kind == u"link") {
            writeFile(target, "old");
            QVERIFY(QFile::link(target, path));
        } else if (kind == u"fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
            QVERIFY(fd >= 0);
            reader = std::thread([&readFromFifo, fd] { readFromFifo = readFifoToItsEnd(fd); });
        }
        answerDialogs(path);
        QTest::keyClick(form_.get(), Qt::Key_S, Qt::ControlModifier);
        if (reader.joinable())
            reader.join();
        QVERIFY2(errors_.empty(), errors_.empty() ? "" : qPrintable(errors_[0].text));
        const QByteArray expected = journal().toUtf8();
        const QFileInfo saved(path);
        if (kind == u"link") {
            QVERIFY(saved.isSymLink());
            QCOMPARE(readWhole(target), expected);
        } else if (kind == u"fifo") {
            QCOMPARE(readFromFifo, expected);
            QVERIFY(isFifo(path));
        } else {
            QVERIFY(saved.isFile() && !saved.isSymLink());
            QCOMPARE(readWhole(path), expected);
        }
        if (kind == u"file")
            QCOMPARE(modeOf(path), 0600u);
        // No staging file is left beside it.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
            kind == u"link" ? QStringList({QStringLiteral("saved.scenario"), QStringLiteral("target.scenario")})
                            : QStringList({QStringLiteral("saved.scenario")}));
    }

    // What cannot be written is an error box naming the path and the
    // reason, and the thing the path names stays as it was.
    void aPathThatCannotBeWrittenIsReportedWithItsReason_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a FIFO with no reader") << "fifo"
                                               << ": у канала (FIFO) нет читающей стороны.";
        QTest::newRow("a folder") << "folder"
                                  << ": это папка.";
        QTest::newRow("a missing folder") << "missing folder"
                                          << ": нет такого файла или папки.";
    }
    void aPathThatCannotBeWrittenIsReportedWithItsReason()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QString path = dir_->filePath(QStringLiteral("out.scenario"));
        if (kind == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == u"folder")
            QVERIFY(QDir().mkpath(path));
        else
            path = dir_->filePath(QStringLiteral("no/such/folder/x.scenario"));
        answerDialogs(path);
        QTest::keyClick(form_.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(errors_.size(), std::size_t(1));
        QCOMPARE(errors_[0].text, QStringLiteral("Не удалось сохранить сценарий: ") + path + reason);
        if (kind == u"fifo")
            QVERIFY(isFifo(path));
        if (kind == u"folder")
            QVERIFY(QFileInfo(path).isDir());
    }

    void theSuffixIsAddedOnlyToANewNameWithoutOne_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("saved");
        QTest::newRow("a new name without a suffix") << "run"
                                                     << ""
                                                     << "run.scenario";
        QTest::newRow("a new name with another suffix") << "run.txt"
                                                        << ""
                                                        << "run.txt";
        QTest::newRow("an existing file without a suffix") << "run"
                                                           << "file"
                                                           << "run";
        QTest::newRow("a dangling symbolic link") << "run"
                                                  << "dangling link"
                                                  << "run";
        QTest::newRow("a symbolic link with the suffix") << "run.scenario"
                                                         << "link"
                                                         << "run.scenario";
    }
    void theSuffixIsAddedOnlyToANewNameWithoutOne()
    {
        QFETCH(QString, name);
        QFETCH(QString, existing);
        QFETCH(QString, saved);
        const QString path = dir_->filePath(name);
        if (existing == u"file")
            writeFile(path, "old");
        else if (existing == u"dangling link")
            QVERIFY(QFile::link(dir_->filePath(QStringLiteral("nowhere")), path));
        else if (existing == u"link")
            QVERIFY(QFile::link(dir_->filePath(QStringLiteral("target")), path));
        QCOMPARE(withScenarioSuffix(path), dir_->filePath(saved));
    }

    // A name longer than a line of the old limit is saved so that the
    // window reads it back to the same run.
    void aLongNameIsSavedReadably()
    {
        const QString name = QString(600000, QChar(u'ж')) + QStringLiteral("\x01");
        pasteInto("txtName", name);
        click("btnAddTask");
        click("btnname");
        tick(2);
        click("btnStop");
        const QStringList rows = gridRows();
        const QString path = dir_->filePath(QStringLiteral("long.scenario"));
        answerDialogs(path);
        QTest::keyClick(form_.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(errors_.empty());
        QVERIFY(QFileInfo(path).size() > (1 << 20));
        form_ = std::make_unique<TForm1>();
        form_->show();
        QVERIFY(openScenario(path));
        QVERIFY(errors_.empty());
        QCOMPARE(gridRows(), rows);
        QCOMPARE(listLines().value(0).size(), name.size());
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

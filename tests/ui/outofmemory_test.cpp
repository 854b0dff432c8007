// The window when memory runs out: a tick that fails changes nothing and is
// reported, and a report that cannot be shown goes to standard error.
#include "errorreport.h"
#include "failingallocator.h"
#include "formstyle.h"
#include "listbox.h"
#include "memoryreserve.h"
#include "scheduler.h"
#include "tasklistmodel.h"
#include "ticker.h"
#include "unit1.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <unistd.h>

using failing_allocator::TFailingScope;

namespace {

// What the process writes to standard error while it lives.
class TCapturedStandardError {
public:
    TCapturedStandardError() : file_(std::tmpfile()), saved_(dup(STDERR_FILENO))
    {
        std::fflush(stderr);
        dup2(fileno(file_), STDERR_FILENO);
    }
    ~TCapturedStandardError()
    {
        restore();
        std::fclose(file_);
    }
    QString text()
    {
        restore();
        std::rewind(file_);
        QByteArray bytes;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;)
            bytes.append(buffer, static_cast<qsizetype>(n));
        return QString::fromUtf8(bytes);
    }

private:
    void restore()
    {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }
    std::FILE* file_;
    int saved_;
};

} // namespace

class TOutOfMemoryTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { applyClassicStyle(*qApp); }
    void init()
    {
        shown_.clear();
        TErrorReport::answerWith([this](const QMessageBox& box) { shown_ << box.text(); });
        form_ = std::make_unique<TForm1>();
        form_->session().addTask("A", 5, 10);
        form_->session().addTask("B", 5, 20);
        form_->dispatch([this] { form_->btnStartClick(); });
        form_->dispatch([this] { form_->tickerTimer(1); });
    }
    void cleanup()
    {
        form_.reset();
        TErrorReport::answerWith({});
        memory_reserve::refill();
    }

    void aTickWithoutMemoryChangesNothingStopsTheTicksAndIsReported()
    {
        const TScheduler& s = form_->scheduler();
        const int rows = s.log().rowCount();
        const int remaining = s.shownRemaining();
        QVERIFY(form_->ticker().enabled());

        // A fresh choice needs memory for its placeholder.
        form_->dispatch([this] { form_->btnStartClick(); });
        form_->dispatch([this] {
            TFailingScope noMemory(0);
            form_->tickerTimer(1);
        });

        QCOMPARE(
            shown_, QStringList {QStringLiteral("Недостаточно памяти: такт не выполнен. Моделирование остановлено.")});
        QCOMPARE(s.log().rowCount(), rows);
        QCOMPARE(s.shownRemaining(), remaining);
        QCOMPARE(s.tasks().count(), 2);
        QVERIFY(!s.ticking());
        QVERIFY(!form_->ticker().enabled());

        form_->dispatch([this] { form_->btnStartClick(); });
        form_->dispatch([this] { form_->tickerTimer(1); });
        QCOMPARE(s.log().rowCount(), rows + 2);
        QVERIFY(form_->ticker().enabled());
    }

    void aCommandWithoutMemoryIsReportedInRussian()
    {
        form_->dispatch([] {
            TFailingScope noMemory(0);
            ::operator delete(::operator new(64));
        });
        QCOMPARE(shown_, QStringList {QStringLiteral("Недостаточно памяти: действие не выполнено.")});
    }

    // What brings the window up to date after an action that ran out of
    // memory runs with the reserve given back: Qt's painting and text code
    // does not survive an allocation that fails.
    void theReserveIsGivenBackBeforeTheWindowIsBroughtUpToDate()
    {
        const auto* list = form_->findChild<TListBox*>(QStringLiteral("listTasks"));
        QVERIFY(list);
        std::optional<bool> heldWhileShown;
        connect(list->model(), &QAbstractItemModel::rowsInserted, this,
            [&heldWhileShown] { heldWhileShown = memory_reserve::held(); });
        QVERIFY(memory_reserve::held());
        form_->dispatch([this] {
            form_->session().addTask("C", 5, 30);
            throw std::bad_alloc();
        });
        QCOMPARE(heldWhileShown, std::optional<bool>(false));
        QCOMPARE(shown_, QStringList {QStringLiteral("Недостаточно памяти: действие не выполнено.")});
    }

    // The action got through but the window could not show all of it: the
    // box must not say the action was not done, and the window catches up.
    void aRefreshWithoutMemoryAfterADoneActionSaysItWasDone()
    {
        const std::string longName = "Задача с длинным именем, которое не помещается в строку";
        form_->dispatch([this, &longName] {
            TSession& session = form_->session();
            session.removeLine(0);
            session.removeLine(0);
            session.addTask(longName, 5, 99);
            // The first ends the run of the removed task, the second chooses.
            form_->tickerTimer(2);
            // The window's copy of the shown name is the first allocation
            // of bringing it up to date.
            failing_allocator::failOnceAfter(0);
        });
        const bool refreshFailed = failing_allocator::failures() == 1;
        failing_allocator::disarm();

        QVERIFY(refreshFailed);
        QCOMPARE(shown_,
            QStringList {QStringLiteral("Недостаточно памяти: действие выполнено, но окно показывает не всё.")});
        QCOMPARE(form_->scheduler().shownName(), longName);
        const auto* shownName = form_->findChild<QLabel*>(QStringLiteral("lbName"));
        QVERIFY(shownName);
        QCOMPARE(shownName->accessibleName(), QString::fromStdString(longName));
    }

    // Showing the box needs memory; with none to be had the message goes to
    // standard error and the window carries on.
    void aReportThatCannotBeShownGoesToStandardError()
    {
        TErrorReport::answerWith([](const QMessageBox&) {
            TFailingScope noMemory(0);
            ::operator delete(::operator new(64));
        });
        TCapturedStandardError standardError;
        form_->dispatch([this] { form_->btnSaveClick(); });
        QCOMPARE(standardError.text(), QStringLiteral("List index out of bounds (-1)\n"));

        TErrorReport::answerWith([this](const QMessageBox& box) { shown_ << box.text(); });
        form_->dispatch([this] { form_->btnSaveClick(); });
        QCOMPARE(shown_, QStringList {QStringLiteral("List index out of bounds (-1)")});
        form_->dispatch([this] { form_->tickerTimer(1); });
        QCOMPARE(form_->scheduler().log().rowCount(), 5);
    }

private:
    std::unique_ptr<TForm1> form_;
    QStringList shown_;
};

QTEST_MAIN(TOutOfMemoryTest)
#include "outofmemory_test.moc"

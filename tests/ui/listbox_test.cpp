#include "listbox.h"
#include "tasklist.h"
#include "tasklistmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "keys.h"

#include <memory>

namespace {
QStringList linesOf(const TListBox& box)
{
    QStringList lines;
    for (int line = 0; line < box.lineCount(); ++line)
        lines << box.lineText(line);
    return lines;
}

QStringList textsOf(const TTaskList& list)
{
    QStringList texts;
    for (int entry = 0; entry < list.count(); ++entry)
        texts << QString::fromStdString(list.textAt(entry));
    return texts;
}
} // namespace

// A shown list box over a task list of "Alpha", "beta", "Бета", "альфа".
class TListBoxTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        list_ = TTaskList();
        box_ = std::make_unique<TListBox>();
        box_->setTypeAheadClock([this] { return now_; });
        tester_ = std::make_unique<QAbstractItemModelTester>(
            box_->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (const char* name : {"Alpha", "beta", "Бета", "альфа"})
            list_.add(name, makeTask(name, 1, 1));
        box_->sync(list_);
        box_->resize(217, 153);
        box_->show();
        box_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(box_.get()));
        clicks_ = std::make_unique<QSignalSpy>(box_.get(), &TListBox::userClicked);
    }
    void cleanup()
    {
        clicks_.reset();
        tester_.reset();
        box_.reset();
    }

    void linesMirrorTheListThroughAddsAndRemovals()
    {
        list_.removeAt(1);
        list_.add("Alpha", makeTask("Alpha", 1, 1));
        list_.removeAt(0);
        list_.removeAt(list_.count() - 1);
        list_.add("gamma", makeTask("gamma", 1, 1));
        box_->sync(list_);
        QCOMPARE(linesOf(*box_), textsOf(list_));
        while (list_.count() > 0)
            list_.removeAt(0);
        box_->sync(list_);
        QCOMPARE(box_->lineCount(), 0);
    }

    void keptLinesKeepTheSelection()
    {
        box_->setSelectedIndex(2);
        list_.removeAt(0);
        box_->sync(list_);
        QCOMPARE(box_->selectedIndex(), 1);
        QCOMPARE(box_->lineText(box_->selectedIndex()), QStringLiteral("Бета"));
    }

    void removedSelectedLineLeavesNoStaleSelection()
    {
        box_->setSelectedIndex(1);
        list_.removeAt(1);
        box_->sync(list_);
        const int selected = box_->selectedIndex();
        QVERIFY(selected == -1 || box_->lineText(selected) == textsOf(list_).at(selected));
    }

    void mouseClickOnLineSelectsAndClicks()
    {
        QTest::mouseClick(box_->viewport(), Qt::LeftButton, {}, box_->lineRect(2).center());
        QCOMPARE(box_->selectedIndex(), 2);
        QCOMPARE(clicks_->count(), 1);
    }

    void mouseClickBelowTheLinesDoesNothing()
    {
        box_->setSelectedIndex(1);
        QTest::mouseClick(box_->viewport(), Qt::LeftButton, {}, QPoint(10, 140));
        QCOMPARE(box_->selectedIndex(), 1);
        QCOMPARE(clicks_->count(), 0);
    }

    void ctrlClickKeepsTheOneSelection()
    {
        const QPoint line1 = box_->lineRect(1).center();
        QTest::mouseClick(box_->viewport(), Qt::LeftButton, {}, line1);
        QTest::mouseClick(box_->viewport(), Qt::LeftButton, Qt::ControlModifier, line1);
        QCOMPARE(box_->selectedIndex(), 1);
    }

    void keys_data()
    {
        QTest::addColumn<int>("selectedBefore");
        QTest::addColumn<QTestEventList>("keys");
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<int>("clicks");
        QTestEventList backspaceToEmpty = typed(QStringLiteral("б"));
        backspaceToEmpty.addKeyClick(Qt::Key_Backspace);
        QTestEventList backspaceToShorter = typed(QStringLiteral("al"));
        backspaceToShorter.addKeyClick(Qt::Key_Backspace);
        QTest::newRow("down moves and clicks") << 0 << keysOf({Qt::Key_Down}) << 1 << 1;
        QTest::newRow("up at the top clicks nothing") << 0 << keysOf({Qt::Key_Up}) << 0 << 0;
        QTest::newRow("down at the bottom clicks nothing") << 3 << keysOf({Qt::Key_Down}) << 3 << 0;
        QTest::newRow("type-ahead ignores case") << -1 << typed(QStringLiteral("Be")) << 1 << 2;
        QTest::newRow("type-ahead first match from the top") << 3 << typed(QStringLiteral("a")) << 0 << 1;
        QTest::newRow("type-ahead cyrillic ignoring case") << -1 << typed(QStringLiteral("бЕ")) << 2 << 2;
        QTest::newRow("prefix grows with each character") << -1 << typed(QStringLiteral("алЬ")) << 3 << 3;
        QTest::newRow("no match keeps the selection") << 1 << typed(QStringLiteral("z")) << 1 << 0;
        QTest::newRow("backspace to empty prefix selects line 0") << 2 << backspaceToEmpty << 0 << 2;
        QTest::newRow("backspace with no prefix selects line 0") << 3 << keysOf({Qt::Key_Backspace}) << 0 << 1;
        QTest::newRow("backspace to shorter prefix") << -1 << backspaceToShorter << 0 << 3;
    }
    void keys()
    {
        QFETCH(int, selectedBefore);
        QFETCH(QTestEventList, keys);
        QFETCH(int, selectedAfter);
        QFETCH(int, clicks);
        box_->setSelectedIndex(selectedBefore);
        box_->setFocus();
        keys.simulate(box_.get());
        QCOMPARE(box_->selectedIndex(), selectedAfter);
        QCOMPARE(clicks_->count(), clicks);
    }

    void navigationKeys_data()
    {
        QTest::addColumn<int>("selectedBefore");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("selectedAfter");
        QTest::newRow("down from no selection") << -1 << int(Qt::Key_Down) << 0;
        QTest::newRow("end") << 0 << int(Qt::Key_End) << 39;
        QTest::newRow("home") << 20 << int(Qt::Key_Home) << 0;
        QTest::newRow("page down") << 0 << int(Qt::Key_PageDown) << 10;
        QTest::newRow("page up stops at the top") << 3 << int(Qt::Key_PageUp) << 0;
    }
    void navigationKeys()
    {
        QFETCH(int, selectedBefore);
        QFETCH(int, key);
        QFETCH(int, selectedAfter);
        for (int i = 4; i < 40; ++i)
            list_.add("line", makeTask("line", 1, 1));
        box_->sync(list_);
        box_->setSelectedIndex(selectedBefore);
        box_->setFocus();
        QTest::keyClick(box_.get(), Qt::Key(key));
        QCOMPARE(box_->selectedIndex(), selectedAfter);
        QCOMPARE(clicks_->count(), 1);
        QVERIFY2(box_->lineRect(selectedAfter).isValid(), "the selected line is scrolled into view");
    }

    void dragSelectsTheLineUnderThePointer()
    {
        QTest::mousePress(box_->viewport(), Qt::LeftButton, {}, box_->lineRect(0).center());
        QMouseEvent move(QEvent::MouseMove, QPointF(box_->lineRect(2).center()),
            box_->viewport()->mapToGlobal(QPointF(box_->lineRect(2).center())), Qt::NoButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(box_->viewport(), &move);
        QTest::mouseRelease(box_->viewport(), Qt::LeftButton, {}, box_->lineRect(2).center());
        QCOMPARE(box_->selectedIndex(), 2);
        QCOMPARE(clicks_->count(), 2);
    }

    void typeAheadStartsAfreshAfterAPause()
    {
        box_->setFocus();
        typeText(box_.get(), QStringLiteral("b"));
        QCOMPARE(box_->selectedIndex(), 1);
        now_ += std::chrono::milliseconds(TListBox::typeAheadResetMs - 1);
        typeText(box_.get(), QStringLiteral("x"));
        QCOMPARE(box_->selectedIndex(), 1); // "bx" extends the prefix and matches no line
        now_ += std::chrono::milliseconds(TListBox::typeAheadResetMs);
        typeText(box_.get(), QStringLiteral("а"));
        QCOMPARE(box_->selectedIndex(), 3);
    }

    void backspaceInAnEmptyListStillClicks()
    {
        while (list_.count() > 0)
            list_.removeAt(0);
        box_->sync(list_);
        box_->setFocus();
        QTest::keyClick(box_.get(), Qt::Key_Backspace);
        QCOMPARE(clicks_->count(), 1);
        QCOMPARE(box_->selectedIndex(), -1);
    }

    void programChangesRaiseNoClick()
    {
        box_->setSelectedIndex(2);
        list_.removeAt(2);
        list_.add("delta", makeTask("delta", 1, 1));
        box_->sync(list_);
        QCOMPARE(clicks_->count(), 0);
    }

    void linesAreThirteenPixelsHigh() { QCOMPARE(box_->lineRect(1).height(), TTaskListModel::itemHeight); }

private:
    TTaskList list_;
    std::chrono::milliseconds now_ {100000};
    std::unique_ptr<TListBox> box_;
    std::unique_ptr<QAbstractItemModelTester> tester_;
    std::unique_ptr<QSignalSpy> clicks_;
};

QTEST_MAIN(TListBoxTest)
#include "listbox_test.moc"

/*
 * Drives the window with a seeded stream of random actions, then checks that the widgets and the
 * scheduler agree. The test slot collects the click targets, starts the run and calls act for each
 * step; act draws one of five kinds of action, and every random choice goes through pick. The
 * final check compares list, grid, number boxes and ticker with the model.
 */
#include "formfixture.h"
#include "keys.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QToolButton>

#include <random>
#include <set>

// Thousands of random clicks, keys and pastes on random controls while the
// timer ticks every 2 ms; error boxes are closed as they appear. Afterwards
// the window, the task list and the log must still agree.
class TFormMonkeyTest : public TFormFixture {
    Q_OBJECT
private slots:
    void randomUseKeepsWindowListAndLogInStep_data()
    {
        QTest::addColumn<uint>("seed");
        QTest::newRow("seed 1") << 1u;
        QTest::newRow("seed 2") << 2u;
        QTest::newRow("seed 20261222") << 20261222u;
    }
    void randomUseKeepsWindowListAndLogInStep()
    {
        QFETCH(uint, seed);
        random_.seed(seed);
        targets_ = clickTargets();
        // 2 ms is only the starting interval, as random input can reach numInterval too. The final
        // check therefore compares the ticker with the scheduler, not with 2.
        typeInto("numInterval", QStringLiteral("2"));
        click("btnname");
        for (int action = 0; action < 3000; ++action) {
            act();
            // Runs at actions 0, 25, 50 and so on, 120 times in all. The wait lets the event loop
            // deliver timer ticks between the actions.
            if (action % 25 == 0)
                QTest::qWait(3);
        }
        qInfo("seed %u: %d listed, %d log rows, %zu error boxes closed", seed, scheduler().tasks().count(),
            scheduler().log().rowCount(), errors_.size());
        checkWindowAgreesWithModel();
    }

private:
    QList<QWidget*> clickTargets() const
    {
        QList<QWidget*> targets;
        for (QWidget* widget : form_->findChildren<QWidget*>()) {
            if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget))
                targets << widget;
        }
        // These two widgets take mouse clicks on their viewports, so the viewports are the
        // targets.
        targets << control<TListBox>("listTasks")->viewport() << control<TStringGrid>("StringGrid1")->viewport();
        return targets;
    }

    // Returns 0 to count - 1, so count must be at least 1: a draw of 47 with count 20 gives 7. How
    // many draws an action makes depends on visibility and focus, so different timing can shift
    // the later choices even with the same seed.
    int pick(int count) { return static_cast<int>(random_() % static_cast<unsigned>(count)); }

    void act()
    {
        // Out of 20 draws, one enters a task, one clicks btnname, five click somewhere, two paste
        // and the other eleven press a key.
        switch (pick(20)) {
        case 0: enterTask(); break;
        case 1: click("btnname"); break;
        case 2:
        case 3:
        case 4:
        case 5:
        case 6: clickSomewhere(); break;
        case 7:
        case 8: paste(); break;
        default: pressKey(); break;
        }
    }

    // What a user does most: a name typed and the add button clicked, with
    // whatever the number boxes hold by then.
    void enterTask()
    {
        QTest::mouseClick(control("txtName"), Qt::LeftButton);
        // The click only places the cursor, so these two to six characters join whatever text the
        // box still holds.
        typeText(control("txtName"), QStringLiteral("Тz").repeated(1 + pick(3)));
        click("btnAddTask");
    }

    void clickSomewhere()
    {
        QWidget* target = targets_.at(pick(static_cast<int>(targets_.size())));
        if (!target->isVisible())
            return;
        // std::max keeps the count given to pick above zero even for a widget with no width or
        // height.
        const QPoint at(pick(std::max(1, target->width())), pick(std::max(1, target->height())));
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
    }

    void paste()
    {
        static const QString texts[]
            = {QStringLiteral("12"), QStringLiteral("-7"), QStringLiteral("Задача"), QStringLiteral("a\nb\nc"),
                QStringLiteral("99999999999"), QStringLiteral("😀 ʹ؟"), QString(), QStringLiteral(" 5 ")};
        QApplication::clipboard()->setText(texts[pick(static_cast<int>(std::size(texts)))]);
        if (QWidget* focused = QApplication::focusWidget())
            QTest::keyClick(focused, Qt::Key_V, Qt::ControlModifier);
    }

    void pressKey()
    {
        static const Qt::Key keys[] = {Qt::Key_Backspace, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right,
            Qt::Key_Tab, Qt::Key_Space, Qt::Key_Return};
        // Each character here is one UTF-16 unit, as at() needs; an emoji would be split into
        // halves.
        static const QString typed = QStringLiteral("0123456789-+aZяЖ ");
        QWidget* focused = QApplication::focusWidget();
        if (!focused)
            return;
        if (pick(2) == 0)
            QTest::keyClick(focused, keys[pick(static_cast<int>(std::size(keys)))]);
        else
            typeText(focused, QString(typed.at(pick(static_cast<int>(typed.size())))));
    }

    // A failed check returns from this function only, not from the test, so the call must stay the
    // test's last step.
    void checkWindowAgreesWithModel()
    {
        const TTaskList& tasks = scheduler().tasks();
        QStringList texts;
        std::set<const TTask*> listed;
        for (int entry = 0; entry < tasks.count(); ++entry) {
            texts << QString::fromStdString(tasks.textAt(entry));
            // insert gives false in second for a pointer already in the set, which catches one
            // task standing in two entries.
            QVERIFY2(listed.insert(tasks.taskAt(entry).get()).second, "a task is listed twice");
        }
        // Sends an empty action through the form before the widgets are read. Add no waiting
        // between here and the end: a tick could change the model between two comparisons.
        form_->dispatch([] {});
        QCOMPARE(listLines(), texts);
        auto* grid = control<TStringGrid>("StringGrid1");
        QCOMPARE(grid->rowCount(), scheduler().log().rowCount());
        for (int row = 0; row < grid->rowCount(); ++row)
            QVERIFY(!grid->cellText(2, row).isNull());
        QCOMPARE(number("numTasksCurrent")->value(), scheduler().shownRemaining());
        QCOMPARE(number("numPriorityDoing")->value(), scheduler().shownPriority());
        // The limits are those of the two number boxes, so a shown value never needs clamping.
        QVERIFY(scheduler().shownRemaining() >= 0 && scheduler().shownRemaining() <= 1000000);
        QVERIFY(scheduler().shownPriority() >= 0 && scheduler().shownPriority() <= 1000);
        const int selected = control<TListBox>("listTasks")->selectedIndex();
        // -1 means that no entry is selected.
        QVERIFY(selected >= -1 && selected < tasks.count());
        QCOMPARE(form_->ticker().enabled(), scheduler().ticking());
        QCOMPARE(form_->ticker().interval(), scheduler().interval());
    }

    std::mt19937 random_;
    // Plain pointers to widgets the form owns, collected again for each seed.
    QList<QWidget*> targets_;
};

QTEST_MAIN(TFormMonkeyTest)
#include "form_monkey_test.moc"

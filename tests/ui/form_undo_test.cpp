/*
 * Drives the form with clicks and keys, then compares what its controls show with a fresh session
 * that replays the journal up to the same step. The expected side never asks the form's own
 * history where to cut: walkSteps counts the steps anew from the journal text, cutAt and stepsOf
 * build on it, and replayedState turns the cut into text. windowState writes the same fields in
 * the same order from the window, so a plain string comparison decides. Tests first stop the run
 * and focus the grid, since undo is refused while ticking and text fields keep Ctrl+Z for
 * themselves.
 */
#include "formfixture.h"
#include "runstate.h"
#include "scenario.h"
#include "scenarioplayer.h"
#include "session.h"
#include "timelineview.h"

#include <QAction>
#include <QToolTip>

#include <random>

// Going back through the real window: Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y on
// the form, the return to a tick, and what a replay of the journal cut at
// the same step shows.
class TFormUndoTest : public TFormFixture {
    Q_OBJECT
private:
    // Interrupts, an edit that blocks, a removal, an interval, then stopped.
    void runWithEverything()
    {
        addTask(QStringLiteral("Альфа"), 3, 10);
        addTask(QStringLiteral("Бета"), 2, 20);
        addTask(QStringLiteral("Гамма"), 4, 5);
        click("btnname");
        // The ticks of this run add up to 2 + 2 + 3 + 2 + 2 + 1 = 12, a total that
        // returningToATickEqualsTheJournalCutAfterIt checks. Change a count here and that test,
        // with the ticks it picks, has to follow.
        tick(2);
        click("btnPauseTask");
        tick(2);
        clickLine(0);
        typeInto("txtNameEdit", QStringLiteral("Новое"));
        control<QCheckBox>("chkBlock")->setChecked(true);
        click("btnSave");
        tick(3);
        clickLine(1);
        click("btnStopTask");
        tick(2);
        typeInto("numInterval", QStringLiteral("500"));
        // Tab takes the focus out of the number box, as a user ending the entry would, before the
        // ticks that follow.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        tick(2);
        click("btnPauseTask");
        tick(1);
        // The run ends stopped because undo does nothing while the simulation ticks. The stop adds
        // no step of its own: it goes and comes back with the step before it.
        click("btnStop");
        focusGrid();
    }

    // Needed before any undo or redo key meant for the form. addTask and typeInto leave the focus
    // in the fields they used, and Ctrl+Z in a text field takes back typing instead of a step.
    void focusGrid()
    {
        auto* grid = control<TStringGrid>("StringGrid1");
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers, int times = 1)
    {
        // The focus widget is looked up again for each press, in case handling the previous one
        // moved the focus.
        for (int i = 0; i < times; ++i)
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        // Events are processed once, after the last press. With `times` above 1 whatever the
        // window posts for itself piles up meanwhile, as under a held key; callers who want each
        // undo settled call this once per press.
        QCoreApplication::processEvents();
    }
    void undoKeys(int times = 1) { press(Qt::Key_Z, Qt::ControlModifier, times); }

    // Walks the journal's commands, one tick at a time, as the steps a user
    // undoes: a tick that logs rows, a command other than a stop, or the
    // first of consecutive ticks on an empty list. `take(command, isStep)`
    // returns false to end the walk.
    template <class Take> static void walkSteps(const std::string& journal, Take&& take)
    {
        // The walk runs the commands in a session of its own, because whether a tick counts as a
        // step depends on how many tasks are left when it comes.
        TSession session;
        session.writeLogHeader();
        TScenarioPlayer player(session, [](int, const std::string&) {});
        bool afterEmptyTick = false;
        for (const TCommand& command : parseScenario(journal)) {
            const bool tick = command.kind == TCommand::Kind::tick;
            const bool clock = command.kind == TCommand::Kind::clock;
            // One journal command may stand for several ticks, each of which can be a step. A
            // command of 5 ticks reaches `take` as five commands of 1; other commands pass once,
            // unchanged.
            for (std::int64_t i = 0; i < (tick ? command.ticks : 1); ++i) {
                TCommand single = command;
                if (tick)
                    single.ticks = 1;
                // Taken before the tick is performed, so the tick that removes the last task still
                // counts as a tick with tasks, and the one after it is the first empty one.
                const bool empty = tick && session.scheduler().tasks().count() == 0;
                // If the list empties at tick 3 and ticks go on to 18, ticks 1 to 4 are steps and
                // ticks 5 to 18 belong to the step of tick 4. Clock and stop commands are never
                // steps.
                const bool step = tick ? !(empty && afterEmptyTick) : !clock && command.kind != TCommand::Kind::stop;
                // `take` decides before the command is performed, so a refused command leaves no
                // trace in the walk.
                if (!take(single, step))
                    return;
                player.perform(single);
                // A clock command between two empty ticks does not split them into two steps. Any
                // other command does, a stop included, since `empty` is false for it.
                if (!clock)
                    afterEmptyTick = empty;
            }
        }
    }
    // The journal's commands up to `steps` steps, with what is kept with the last.
    static std::vector<TCommand> cutAt(const std::string& journal, std::int64_t steps)
    {
        std::vector<TCommand> cut;
        walkSteps(journal, [&](const TCommand& command, bool step) {
            // The count goes down on steps alone, and the walk ends at the first step beyond it.
            // With `steps` 2 the third step is refused, while a stop, a clock or further empty
            // ticks after the second are kept; with 0 just what precedes the first step remains.
            if (step && steps-- == 0)
                return false;
            cut.push_back(command);
            return true;
        });
        return cut;
    }
    static std::int64_t stepsOf(const std::string& journal)
    {
        std::int64_t steps = 0;
        walkSteps(journal, [&](const TCommand&, bool step) {
            steps += step;
            return true;
        });
        return steps;
    }

    // A replay of `commands`, then stopped, shown as windowState() shows the window.
    QString replayedState(const std::vector<TCommand>& commands) const
    {
        // Takes the window's time separator, or the times in the two logs could differ as text
        // though the runs are equal.
        TSession session(scheduler().log().timeSeparator());
        session.writeLogHeader();
        test_support::replayForReturn(session, commands);
        const TScheduler& replayed = session.scheduler();
        QStringList state;
        // These six fields, then the list lines, then four cells a row, must keep the order
        // windowState() uses. The test of the emptied list also relies on there being exactly six
        // before the list. An index of -2 marks a run that is not going on.
        state << QString::fromStdString(replayed.shownName()) << QString::number(replayed.shownPriority())
              << QString::number(replayed.shownRemaining()) << QString::number(replayed.interval())
              << QString::number(replayed.ticking())
              << QString::number(replayed.running() ? replayed.tasks().indexOf(replayed.currentTask().get()) : -2);
        for (int line = 0; line < replayed.tasks().count(); ++line)
            state << QString::fromStdString(replayed.tasks().textAt(line));
        const TStatusLog& log = replayed.log();
        for (int row = 0; row < log.rowCount(); ++row) {
            for (int column = 0; column < 4; ++column)
                state << QString::fromStdString(log.cell(column, row));
        }
        return state.join(u'\n');
    }

    // What the window shows: the shown values, the list, every grid cell.
    QString windowState() const
    {
        // Shown values, list and grid come from the controls, so a control left stale after an
        // undo fails the comparison. Ticking and the current task's index come from the scheduler.
        QStringList state;
        state << control<QLabel>("lbName")->accessibleName() << QString::number(number("numPriorityDoing")->value())
              << QString::number(number("numTasksCurrent")->value()) << QString::number(number("numInterval")->value())
              << QString::number(scheduler().ticking())
              << QString::number(
                     scheduler().running() ? scheduler().tasks().indexOf(scheduler().currentTask().get()) : -2);
        state << listLines();
        auto* grid = control<TStringGrid>("StringGrid1");
        for (int row = 0; row < grid->rowCount(); ++row) {
            for (int column = 0; column < 4; ++column)
                state << grid->cellText(column, row);
        }
        return state.join(u'\n');
    }

    QString journal() const { return QString::fromStdString(form_->journal().text()); }

private slots:
    void undosEqualTheJournalCutBackAndRedosGiveTheRunBack_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<bool>("heldKey");
        for (int k : {1, 2, 3, 7, 12})
            QTest::addRow("%d undos one by one", k) << k << false;
        QTest::addRow("7 undos queued as by a held key") << 7 << true;
        // Far more than the run has steps; the test cuts it down to their number.
        QTest::addRow("all the way to the empty window") << 1000 << false;
    }
    void undosEqualTheJournalCutBackAndRedosGiveTheRunBack()
    {
        QFETCH(int, k);
        QFETCH(bool, heldKey);
        runWithEverything();
        const std::string copied = form_->journal().text();
        const QString original = windowState();
        const std::int64_t steps = stepsOf(copied);
        // The form's history and the count taken from the journal must agree first, as the cuts
        // below are made by that count.
        QCOMPARE(form_->undoHistory().steps(), steps);
        const std::int64_t back = std::min<std::int64_t>(k, steps);
        if (heldKey) {
            undoKeys(k);
        } else {
            for (int i = 0; i < back; ++i) {
                undoKeys();
                // After undo number i + 1 there are steps - i - 1 steps left, so each stop on the
                // way back is compared, not just the last.
                QCOMPARE(windowState(), replayedState(cutAt(copied, steps - i - 1)));
            }
        }
        // For the held key this is the one check of the state reached; one by one it repeats the
        // last comparison.
        QCOMPARE(windowState(), replayedState(cutAt(copied, steps - back)));
        for (int i = 0; i < back; ++i) {
            // Alternates the two redo shortcuts, beginning with Ctrl+Shift+Z, so both are used
            // from two undos on.
            if (i % 2)
                press(Qt::Key_Y, Qt::ControlModifier);
            else
                press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        }
        QCOMPARE(windowState(), original);
        // The journal must come back character for character, the closing stop included, though
        // that stop is no step.
        QCOMPARE(journal(), QString::fromStdString(copied));
    }

    void randomRunsUndoToTheEmptyWindowAndRedoBack_data()
    {
        QTest::addColumn<unsigned>("seed");
        for (unsigned seed : {1u, 7u, 99u, 2026u})
            QTest::addRow("seed %u", seed) << seed;
    }
    // Commands and ticks through the window's dispatch, failing ones among
    // them; the journal after each step is what undo back to it must show.
    void randomRunsUndoToTheEmptyWindowAndRedoBack()
    {
        QFETCH(unsigned, seed);
        // A seed repeats its run with the same compiler and standard library: how the distribution
        // maps numbers, and in which order addTask's arguments call `pick`, is up to them.
        std::mt19937 random(seed);
        const auto pick = [&](int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); };
        // Indexed by the number of steps done: entry 0 is the journal before the first command.
        std::vector<std::string> journalAfter {form_->journal().text()};
        for (int i = 0; i < 120; ++i) {
            TSession& session = form_->session();
            const int lines = scheduler().tasks().count();
            const int choice = pick(10);
            // The interval is set through its number box and not inside the dispatch below, where
            // case 6 does nothing. It becomes 0, 400 or 800, and at 0 the ticks are left out.
            if (choice == 6)
                number("numInterval")->setValue(pick(3) * 400);
            form_->dispatch([&] {
                switch (choice) {
                case 0:
                case 1: session.addTask("t" + std::to_string(pick(5)), pick(5), pick(4)); break;
                // With `lines` tasks the index runs from 0 to `lines`, one past the last, so some
                // removals and edits name a line that is not there.
                case 2: session.removeLine(pick(lines + 1)); break;
                case 3: session.editLine(pick(lines + 1), {"e", pick(4), pick(4), pick(3) == 0}); break;
                case 4: session.start(); break;
                case 5: pick(2) ? session.stop() : session.interrupt(); break;
                case 6: break;
                default:
                    if (scheduler().ticking() && scheduler().interval() > 0)
                        form_->tickerTimer(1 + pick(3));
                }
            });
            // One delivery can make up to three steps, but the journal is seen only after the
            // last. From 4 steps to 7, entries 5 and 6 stay empty and 7 gets the text. When no
            // step was added, the loop does not run and the last entry is replaced.
            while (static_cast<std::int64_t>(journalAfter.size()) <= form_->undoHistory().steps())
                journalAfter.push_back({});
            journalAfter.back() = form_->journal().text();
        }
        form_->dispatch([this] { form_->session().stop(); });
        journalAfter.push_back(form_->journal().text());
        const QString original = windowState();
        // Guards against a run in which so many commands failed that little would be undone.
        QVERIFY(form_->undoHistory().steps() > 60);
        focusGrid();
        for (std::int64_t step = form_->undoHistory().steps() - 1; step >= 0; --step) {
            undoKeys();
            const std::string& journal = journalAfter[static_cast<std::size_t>(step)];
            // An empty entry is a state inside a delivery of several ticks, for which no journal
            // was recorded; the undo still happens.
            if (!journal.empty())
                QCOMPARE(windowState(), replayedState(parseScenario(journal)));
        }
        QCOMPARE(listLines(), QStringList());
        // The closing stop added an entry without a step, so this presses redo more often than
        // there are steps. The surplus presses must change nothing.
        press(Qt::Key_Y, Qt::ControlModifier, static_cast<int>(journalAfter.size()));
        QCOMPARE(windowState(), original);
    }

    void aCommandAfterAnUndoDropsTheRedo()
    {
        runWithEverything();
        undoKeys(3);
        const QString before = windowState();
        addTask(QStringLiteral("Дельта"), 1, 1);
        focusGrid();
        press(Qt::Key_Y, Qt::ControlModifier);
        // The new command has taken the place of the three undone steps, so the Ctrl+Y just
        // pressed had nothing to bring back, and the journal ends with the new task.
        QVERIFY(!form_->undoHistory().canRedo());
        QVERIFY(journal().endsWith(QStringLiteral("add \"Дельта\" 1 1\n")));
        undoKeys();
        QCOMPARE(windowState(), before);
    }

    void returningToATickEqualsTheJournalCutAfterIt()
    {
        runWithEverything();
        const std::string copied = form_->journal().text();
        const int ticks = form_->statistics().ticks();
        QCOMPARE(ticks, 12);
        // Goes back from 12 to 5 and 1, then forward to 9: a return must also be able to redo
        // steps it passed earlier.
        for (int tick : {ticks, 5, 1, 9}) {
            form_->returnToTick(tick);
            QCOMPARE(form_->statistics().ticks(), tick);
            const std::int64_t step = form_->undoHistory().done();
            QCOMPARE(windowState(), replayedState(cutAt(copied, step)));
            // The step is the tick itself: one step less has one tick less.
            QCOMPARE(form_->statistics().ticks(), tick);
            QVERIFY(windowState() != replayedState(cutAt(copied, step - 1)) || tick == ticks);
        }
        // Returning drops nothing: from tick 9 the redo still reaches the last step, and the
        // presses beyond it are ignored.
        press(Qt::Key_Y, Qt::ControlModifier, 200);
        QCOMPARE(form_->undoHistory().done(), stepsOf(copied));
    }

    void theTimelinesReturnToATickPutsTheRunBackAfterTheChosenTick()
    {
        runWithEverything();
        const std::string copied = form_->journal().text();
        QTest::keyClick(form_.get(), Qt::Key_T, Qt::ControlModifier);
        auto* timeline = form_->findChild<TTimelineView*>();
        QVERIFY(timeline);
        QAction* back = nullptr;
        for (QAction* action : timeline->actions()) {
            if (action->text() == QStringLiteral("Вернуться к этому такту"))
                back = action;
        }
        QVERIFY(back);
        timeline->moveCursor(0, timeline->bandOfTick(4));
        // A band may hold several ticks, so the expected tick is the last one of the chosen band,
        // not necessarily 4.
        const int tick = timeline->ticksOfBand(timeline->cursorBand()).second;
        back->trigger();
        QCOMPARE(form_->statistics().ticks(), tick);
        QCOMPARE(windowState(), replayedState(cutAt(copied, form_->undoHistory().done())));
    }

    void undoWhileTickingChangesNothing()
    {
        runWithEverything();
        click("btnname");
        focusGrid();
        const QString before = windowState();
        const QString journalBefore = journal();
        undoKeys();
        press(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(windowState(), before);
        QCOMPARE(journal(), journalBefore);
        QVERIFY(scheduler().ticking());
        QCOMPARE(form_->accessibleDescription(), QStringLiteral("Сначала остановите моделирование"));
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("Сначала остановите моделирование"));
        click("btnStop");
        focusGrid();
        // The first undo that is carried out also has to clear the refusal's tooltip and
        // accessible description.
        undoKeys();
        QCOMPARE(form_->accessibleDescription(), QString());
        QVERIFY(!QToolTip::isVisible());
        QCOMPARE(
            windowState(), replayedState(cutAt(journalBefore.toStdString(), stepsOf(journalBefore.toStdString()))));
    }

    // The tasks all finished, the ticks went on over the empty list, the user
    // stopped: one undo goes back to the last tick that logged rows, a second
    // one brings the last task back.
    void afterARunThatEmptiedTheListOneUndoReachesItsLastRows()
    {
        addTask(QStringLiteral("Альфа"), 2, 10);
        click("btnname");
        tick(3);
        const QString lastRows = windowState();
        tick(15);
        click("btnStop");
        focusGrid();
        QCOMPARE(form_->statistics().ticks(), 18);
        undoKeys();
        QTRY_COMPARE(form_->statistics().ticks(), 3);
        // Skips the six leading fields, because `lastRows` was taken while still ticking and the
        // window is stopped now. The list and the grid are compared.
        QCOMPARE(windowState().section(u'\n', 6), lastRows.section(u'\n', 6));
        QCOMPARE(listLines(), QStringList());
        undoKeys();
        QTRY_COMPARE(form_->statistics().ticks(), 2);
        QCOMPARE(listLines().size(), 1);
    }

    void undoInAFocusedTextFieldUndoesTypingOnly()
    {
        runWithEverything();
        const QString before = windowState();
        auto* name = control<QLineEdit>("txtName");
        QTest::mouseClick(name, Qt::LeftButton);
        QTest::keyClicks(name, QStringLiteral("abc"));
        QCOMPARE(name->text(), QStringLiteral("abc"));
        undoKeys();
        QCOMPARE(name->text(), QString());
        QCOMPARE(windowState(), before);
        // All steps are still done, so the key never reached the form's undo.
        QCOMPARE(form_->undoHistory().done(), form_->undoHistory().steps());
    }

    void theContextMenusCarryUndoAndRedo()
    {
        for (const char* name : {"listTasks", "StringGrid1"}) {
            QStringList texts;
            // toString() without an argument gives the portable form of the shortcut, so the
            // expected texts hold on every platform.
            for (QAction* action : control(name)->actions())
                texts << action->text() + u'=' + action->shortcut().toString();
            QVERIFY2(texts.contains(QStringLiteral("Отменить=Ctrl+Z")), qPrintable(texts.join(u',')));
            QVERIFY2(texts.contains(QStringLiteral("Повторить=Ctrl+Shift+Z")), qPrintable(texts.join(u',')));
        }
        runWithEverything();
        const std::string copied = form_->journal().text();
        for (QAction* action : control("listTasks")->actions()) {
            if (action->text() == QStringLiteral("Отменить"))
                action->trigger();
        }
        QCoreApplication::processEvents();
        QCOMPARE(windowState(), replayedState(cutAt(copied, stepsOf(copied) - 1)));
    }
};

// The class is declared in a source file, so its moc output is included here, after the
// declaration it needs.
QTEST_MAIN(TFormUndoTest)
#include "form_undo_test.moc"

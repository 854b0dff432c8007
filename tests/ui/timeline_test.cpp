#include "handrun.h"
#include "quietscrolling.h"
#include "statuscolours.h"
#include "timelineview.h"

#include <QAccessible>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <array>
#include <memory>
#include <optional>
#include <tuple>

namespace {

// What a status is painted in on the application's background.
QColor fillOf(TTaskStatus status)
{
    return statusColours(status, QGuiApplication::palette().color(QPalette::Base)).fill;
}

std::optional<TTaskStatus> statusOfWord(const std::string& word)
{
    for (const TTaskStatus status : {TTaskStatus::running, TTaskStatus::waiting, TTaskStatus::ready}) {
        if (word == statusWord(status))
            return status;
    }
    return std::nullopt;
}

// What the timeline told assistive technology, when a bus listens.
int descriptionChanges = 0;
int scrollBarMoves = 0;
QObject* watched = nullptr;

void recordEvent(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::DescriptionChanged && event->object() == watched)
        ++descriptionChanges;
    if (event->type() == QAccessible::ValueChanged && watched && event->object()->parent()
        && event->object()->parent()->parent() == watched)
        ++scrollBarMoves;
}

} // namespace

// A (3 actions, priority 10) and B (2, priority 20): B runs ticks 1 to 3
// with A ready, A runs 4 to 7; ticks 8 and 9 list nothing; C (2, 5) is
// added then and runs ticks 10 to 12.
class TTimelineTest : public QObject {
    Q_OBJECT
private slots:
    // Qt sends accessibility events only while a screen reader's bus is
    // there; CTest runs this test once more under one.
    void initTestCase()
    {
        QAccessible::installUpdateHandler(recordEvent);
        const int wait = qEnvironmentVariableIsSet("SCHEDULER_ON_PRIVATE_BUS") ? 10000 : 0;
        if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, wait) && wait > 0)
            QFAIL("the accessibility bus did not answer");
    }

    void init()
    {
        run_ = std::make_unique<THandRun>();
        run_->add("A", 3, 10);
        run_->add("B", 2, 20);
        run_->tick(9);
        run_->add("C", 2, 5);
        run_->tick(3);
        view_ = std::make_unique<TTimelineView>(run_->log(), run_->statistics(), nullptr, [this] { return now_; });
        view_->resize(600, 200);
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        view_->horizontalScrollBar()->setValue(0);
    }
    void cleanup()
    {
        now_ = std::chrono::milliseconds(100000);
        view_.reset();
        run_.reset();
    }

    void oneLanePerTaskAndOneCellPerTick()
    {
        QCOMPARE(view_->lanes(), 3);
        QCOMPARE(view_->ticks(), 12);
        QCOMPARE(view_->bands(), 12);
        QCOMPARE(view_->laneName(1), QStringLiteral("B"));
        QCOMPARE(view_->cellAt(0, 0).status, TTaskStatus::ready);
        QCOMPARE(view_->cellAt(1, 0).status, TTaskStatus::running);
        QVERIFY(!view_->cellAt(1, 3).listed);
        QVERIFY(!view_->cellAt(2, 0).listed);
    }

    // Every cell of known tick and task is painted in the colour of the
    // status word its log row has; a task not listed in a tick leaves it
    // empty.
    void cellsHaveTheColourOfTheirRowsStatusWord_data()
    {
        QTest::addColumn<int>("lane");
        QTest::addColumn<int>("tick");
        QTest::addColumn<QString>("word");
        QTest::newRow("B runs first") << 1 << 1 << QStringLiteral("Выполняется");
        QTest::newRow("A is ready meanwhile") << 0 << 2 << QStringLiteral("Готов");
        QTest::newRow("B's last tick") << 1 << 3 << QStringLiteral("Выполняется");
        QTest::newRow("B has left") << 1 << 4 << QString();
        QTest::newRow("A runs") << 0 << 7 << QStringLiteral("Выполняется");
        QTest::newRow("a tick with nothing listed") << 0 << 8 << QString();
        QTest::newRow("C not yet added") << 2 << 5 << QString();
        QTest::newRow("C runs") << 2 << 10 << QStringLiteral("Выполняется");
    }
    void cellsHaveTheColourOfTheirRowsStatusWord()
    {
        QFETCH(int, lane);
        QFETCH(int, tick);
        QFETCH(QString, word);
        const QString logged = wordLogged(lane, tick);
        QCOMPARE(logged, word);
        const QColor painted = pixelOf(lane, view_->bandOfTick(tick));
        if (word.isEmpty())
            QCOMPARE(painted, view_->palette().color(QPalette::Base));
        else
            QCOMPARE(painted, fillOf(*statusOfWord(word.toStdString())));
    }

    // Read a band at a time for a few lanes of many, or for all of them,
    // the cells say what the rows say.
    void cellsOfSomeLanesOfManyAreTheRowsCommonestStatus_data()
    {
        QTest::addColumn<int>("firstLane");
        QTest::addColumn<int>("lanes");
        QTest::newRow("five lanes far down") << 25 << 5;
        QTest::newRow("every lane") << 0 << 44;
        QTest::newRow("the last lanes") << 40 << 4;
    }
    void cellsOfSomeLanesOfManyAreTheRowsCommonestStatus()
    {
        QFETCH(int, firstLane);
        QFETCH(int, lanes);
        for (int task = 0; task < 41; ++task)
            run_->add("задача " + std::to_string(task), 3 + task % 4, 1 + task % 7);
        for (int tick = 0; tick < 12; ++tick) {
            if (tick == 5) {
                TTaskEdit block;
                block.blocked = true;
                run_->session().editLine(10, block);
            }
            run_->tick();
        }
        const TTimelineCells cells(run_->log(), run_->statistics());
        std::vector<TTimelineCell> band(static_cast<std::size_t>(lanes));
        for (const auto& [firstTick, lastTick] : {std::pair(13, 16), std::pair(17, 24), std::pair(1, 24)}) {
            cells.band(firstTick, lastTick, firstLane, band);
            for (int lane = firstLane; lane < firstLane + lanes; ++lane) {
                std::array<int, 3> counts {};
                std::optional<TTaskStatus> last;
                for (int tick = firstTick; tick <= lastTick; ++tick) {
                    if (const auto status = statusOfWord(run_->wordLogged(lane, tick))) {
                        ++counts[static_cast<std::size_t>(*status)];
                        last = status;
                    }
                }
                const TTimelineCell& cell = band[static_cast<std::size_t>(lane - firstLane)];
                QCOMPARE(cell.listed, last.has_value());
                if (!last)
                    continue;
                for (std::size_t other = 0; other < counts.size(); ++other)
                    QVERIFY(counts[other] <= counts[static_cast<std::size_t>(cell.status)]);
                if (counts[static_cast<std::size_t>(*last)] == counts[static_cast<std::size_t>(cell.status)])
                    QCOMPARE(cell.status, *last);
            }
        }
    }

    void waitingIsPaintedInItsOwnColour()
    {
        run_->add("D", 5, 1);
        run_->add("E", 5, 2);
        TTaskEdit block;
        block.blocked = true;
        run_->session().editLine(0, block);
        run_->tick(1);
        view_->refresh();
        QCOMPARE(wordLogged(3, 13), QStringLiteral("Ожидает"));
        QCOMPARE(pixelOf(3, view_->bandOfTick(13)), fillOf(TTaskStatus::waiting));
    }

    void wideCellsCarryTheStatusLetter()
    {
        view_->setZoomLevel(0);
        QVERIFY(view_->zoom().cellWidth >= TTimelineView::letteredWidth);
        const QImage image = view_->viewport()->grab().toImage();
        const QRect cell = view_->cellRect(1, 0);
        const QColor ink = statusColours(TTaskStatus::running, view_->palette().color(QPalette::Base)).ink;
        bool inked = false;
        for (int x = cell.left(); x < cell.right(); ++x) {
            for (int y = cell.top(); y < cell.bottom(); ++y)
                inked = inked || image.pixelColor(x, y) == ink;
        }
        QVERIFY(inked);
        view_->setZoomLevel(TTimelineView::defaultZoomLevel + 3);
        QVERIFY(view_->zoom().cellWidth < TTimelineView::letteredWidth);
    }

    void zoomedOutTicksAreBandedByTheirCommonestStatus()
    {
        const int twoTicksABand = levelWithTicksPerBand(2);
        view_->setZoomLevel(twoTicksABand);
        QCOMPARE(view_->bands(), 6);
        QCOMPARE(view_->ticksOfBand(1), std::make_pair(3, 4));
        QCOMPARE(view_->cellAt(0, 0).status, TTaskStatus::ready);
        QCOMPARE(view_->cellAt(1, 0).status, TTaskStatus::running);
        // A was ready on tick 3 and ran on 4: a tie goes to the later status.
        QCOMPARE(view_->cellAt(0, 1).status, TTaskStatus::running);
        QVERIFY(!view_->cellAt(0, 4).listed);
        QCOMPARE(pixelOf(0, 0), fillOf(TTaskStatus::ready));
        QCOMPARE(pixelOf(0, 1), fillOf(TTaskStatus::running));
        view_->setZoomLevel(levelWithTicksPerBand(5));
        QCOMPARE(view_->bands(), 3);
        QCOMPARE(view_->cellAt(0, 0).status, TTaskStatus::ready); // 3 ready, 2 running
        QCOMPARE(view_->cellAt(0, 1).status, TTaskStatus::running);
    }

    // Each status of the fixture at zoom 0, where cells carry their letter;
    // the lane and tick of a cell of each.
    void statusColoursStandOutOnTheLightAndADarkPalette_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("light, the application's") << QGuiApplication::palette();
        QPalette dark;
        for (const auto& [role, colour] : std::initializer_list<std::pair<QPalette::ColorRole, QColor>> {
                 {QPalette::Window, QColor(0x2d, 0x2d, 0x2d)}, {QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0)},
                 {QPalette::Base, QColor(0x1e, 0x1e, 0x1e)}, {QPalette::Text, QColor(0xe8, 0xe8, 0xe8)}})
            dark.setColor(role, colour);
        QTest::newRow("dark") << dark;
        QPalette grey = dark;
        grey.setColor(QPalette::Base, QColor(0x5a, 0x5a, 0x5a));
        QTest::newRow("mid grey, between the two") << grey;
    }
    void statusColoursStandOutOnTheLightAndADarkPalette()
    {
        QFETCH(QPalette, palette);
        view_->setPalette(palette);
        view_->setZoomLevel(0);
        view_->moveCursor(2, view_->bands() - 1); // the cursor's frame away from the cells looked at
        const QImage image = view_->viewport()->grab().toImage();
        const QColor base = palette.color(QPalette::Base);
        QCOMPARE(image.pixelColor(view_->cellRect(1, 0).bottomRight() + QPoint(0, 2)), base);
        // B runs at tick 1, A is ready then; a blocked task waits in the window's runs.
        for (const auto& [lane, band, status] :
            {std::tuple {1, 0, TTaskStatus::running}, std::tuple {0, 0, TTaskStatus::ready}}) {
            const QRect cell = view_->cellRect(lane, band);
            const QColor fill = image.pixelColor(cell.topLeft() + QPoint(1, 3));
            QCOMPARE(fill, statusColours(status, base).fill);
            QVERIFY2(contrastRatio(fill, base) >= 3, qPrintable(fill.name() + u' ' + base.name()));
            double letter = 1;
            for (int x = cell.left(); x < cell.right(); ++x) {
                for (int y = cell.top() + 1; y < cell.bottom(); ++y)
                    letter = std::max(letter, contrastRatio(image.pixelColor(x, y), fill));
            }
            QVERIFY2(letter >= 4.5, qPrintable(QString::number(letter)));
        }
        // Waiting is drawn nowhere in this run; its colours hold all the same.
        const TStatusColours waiting = statusColours(TTaskStatus::waiting, base);
        QVERIFY(contrastRatio(waiting.fill, base) >= 3);
        QVERIFY(contrastRatio(waiting.ink, waiting.fill) >= 4.5);
        // The labels are written in the palette's text colour.
        const QRect label(0, view_->cellRect(0, 0).top(), view_->cellRect(0, 0).left(), TTimelineView::laneHeight);
        bool written = false;
        for (int x = label.left(); x < label.right() && !written; ++x) {
            for (int y = label.top(); y < label.bottom() && !written; ++y)
                written = image.pixelColor(x, y) == palette.color(QPalette::WindowText);
        }
        QVERIFY(written);
    }

    void zoomKeysAndControlWheel()
    {
        view_->setFocus();
        const int start = view_->zoomLevel();
        QTest::keyClick(view_.get(), Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(view_->zoomLevel(), start + 1);
        QTest::keyClick(view_.get(), Qt::Key_Plus, Qt::ControlModifier);
        QTest::keyClick(view_.get(), Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(view_->zoomLevel(), start - 1);
        QTest::keyClick(view_.get(), Qt::Key_Minus);
        QCOMPARE(view_->zoomLevel(), start - 1);
        wheel(-120, Qt::ControlModifier);
        QCOMPARE(view_->zoomLevel(), start);
        wheel(-120, Qt::NoModifier);
        QCOMPARE(view_->zoomLevel(), start);
        for (int i = 0; i < 100; ++i)
            wheel(-120, Qt::ControlModifier);
        QCOMPARE(view_->zoomLevel(), TTimelineView::zoomLevels() - 1);
        QCOMPARE(view_->bands(), 1);
    }

    void theCursorDescribesItsCellAndChoosesItsTicks()
    {
        QSignalSpy described(view_.get(), &TTimelineView::cellDescribed);
        QSignalSpy chosen(view_.get(), &TTimelineView::ticksChosen);
        view_->setFocus();
        QTest::keyClick(view_.get(), Qt::Key_Down);
        QCOMPARE(described.last().at(0).toString(), QStringLiteral("такт 1, B, Выполняется, 10:00:00"));
        QTest::keyClick(view_.get(), Qt::Key_Right);
        QTest::keyClick(view_.get(), Qt::Key_Right);
        QTest::keyClick(view_.get(), Qt::Key_Right);
        QCOMPARE(described.last().at(0).toString(), QStringLiteral("такт 4, B, нет в списке"));
        QTest::keyClick(view_.get(), Qt::Key_Return);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.last().at(0).toInt(), 4);
        QTest::mousePress(view_->viewport(), Qt::LeftButton, {}, view_->cellRect(0, 6).center());
        QCOMPARE(view_->cursorLane(), 0);
        QCOMPARE(view_->cursorBand(), 6);
        QCOMPARE(chosen.last().at(0).toInt(), 7);
        QCOMPARE(described.last().at(0).toString(), QStringLiteral("такт 7, A, Выполняется, 10:00:06"));
    }

    void theNewestTickStaysInViewUnlessScrolledAway()
    {
        run_->add("D", 1000, 1);
        view_->horizontalScrollBar()->setValue(view_->horizontalScrollBar()->maximum());
        for (int batch = 0; batch < 10; ++batch) {
            run_->tick(17);
            view_->refresh();
            QVERIFY(view_->cellRect(3, view_->bands() - 1).isValid());
        }
        view_->horizontalScrollBar()->setValue(0);
        run_->tick(17);
        view_->refresh();
        QCOMPARE(view_->firstVisibleBand(), 0);
        QVERIFY(!view_->cellRect(3, view_->bands() - 1).isValid());
    }

    // Every task has left by tick 12; the ticks that follow list nothing.
    void theEndOfTheRunIsMarkedAndEmptyTicksAreNotFollowed()
    {
        QAccessibleInterface* timeline = QAccessible::queryAccessibleInterface(view_.get());
        view_->refresh();
        view_->horizontalScrollBar()->setValue(view_->horizontalScrollBar()->maximum());
        QCOMPARE(view_->finishedAtTick(), 12);
        QCOMPARE(view_->finishedText(), QStringLiteral("Все задачи завершены на такте 12"));
        QVERIFY(timeline->text(QAccessible::Description).endsWith(view_->finishedText()));
        for (int batch = 0; batch < 10; ++batch) {
            run_->tick(40);
            view_->refresh();
            QVERIFY(view_->cellRect(2, view_->bandOfTick(12)).isValid());
        }
        QVERIFY(!view_->cellRect(2, view_->bands() - 1).isValid());
        QImage shown(view_->viewport()->size(), QImage::Format_ARGB32);
        view_->viewport()->render(&shown);
        const QRect cell = view_->cellRect(0, view_->bandOfTick(12));
        const QColor mark = view_->palette().color(QPalette::Text);
        QCOMPARE(QColor(shown.pixel(cell.right() + 1, cell.center().y())), mark);

        run_->add("D", 3, 10);
        run_->tick();
        view_->refresh();
        QCOMPARE(view_->finishedAtTick(), 0);
        QVERIFY(!timeline->text(QAccessible::Description).contains(QStringLiteral("завершены")));
        QVERIFY(view_->cellRect(3, view_->bands() - 1).isValid());
    }

    void assistiveTechnologyWalksItAsATable()
    {
        QAccessibleInterface* timeline = QAccessible::queryAccessibleInterface(view_.get());
        QVERIFY(timeline);
        QCOMPARE(timeline->role(), QAccessible::Table);
        QAccessibleTableInterface* table = timeline->tableInterface();
        QVERIFY(table);
        // A row per tick, a column per lane: a move to another lane reads one cell.
        QCOMPARE(table->rowCount(), 12);
        QCOMPARE(table->columnCount(), 3);
        QCOMPARE(table->columnDescription(2), QStringLiteral("C"));
        QCOMPARE(table->rowDescription(9), QStringLiteral("такт 10"));
        QAccessibleInterface* cell = table->cellAt(9, 2);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("такт 10, C, Выполняется, 10:00:09"));
        QCOMPARE(cell->tableCellInterface()->rowIndex(), 9);
        QCOMPARE(cell->tableCellInterface()->columnIndex(), 2);
        QCOMPARE(timeline->indexOfChild(cell), 9 * 3 + 2);
        QCOMPARE(timeline->child(9 * 3 + 2), cell);
        QCOMPARE(timeline->childCount(), 12 * 3);
        view_->setZoomLevel(levelWithTicksPerBand(2));
        QVERIFY(!cell->isValid());
        QCOMPARE(table->rowCount(), 6);
        QCOMPARE(table->rowDescription(0), QStringLiteral("такты 1–2"));
        QCOMPARE(table->cellAt(1, 0)->text(QAccessible::Name),
            QStringLiteral("такты 3–4, A, Выполняется (чаще всего), 10:00:03"));
    }

    // Following the newest tick moves the scroll bar at every refresh; a
    // screen reader hears of it twice a second at most, the newest value.
    void followingMovesOfTheScrollBarAreToldAtMostTwiceASecond()
    {
        if (!QAccessible::isActive())
            QSKIP("no accessibility bus: Qt sends no accessibility events");
        run_->add("D", 1000, 1);
        view_->refresh();
        view_->horizontalScrollBar()->setValue(view_->horizontalScrollBar()->maximum());
        watched = view_.get();
        QTest::qWait(TQuietScrolling::defaultGap.count());
        scrollBarMoves = 0;
        for (int tick = 0; tick < 100; ++tick) {
            run_->tick();
            view_->refresh();
        }
        QVERIFY(view_->followsNewest());
        QCOMPARE(scrollBarMoves, 1);
        QTRY_COMPARE_WITH_TIMEOUT(scrollBarMoves, 2, 2 * TQuietScrolling::defaultGap.count());
        QTest::qWait(TQuietScrolling::defaultGap.count() + 20);
        QCOMPARE(scrollBarMoves, 2);
        // A move of the user's own is told at once.
        view_->horizontalScrollBar()->setValue(0);
        QCOMPARE(scrollBarMoves, 3);
        watched = nullptr;
    }

    void theNewestTickIsAnnouncedAtMostTwiceASecond()
    {
        if (!QAccessible::isActive())
            QSKIP("no accessibility bus: Qt sends no accessibility events");
        const std::chrono::milliseconds period(TTimelineView::announcementPeriodMs);
        watched = view_.get();
        now_ += period;
        descriptionChanges = 0;
        const auto tickAndRefresh = [&] {
            run_->tick();
            view_->refresh();
        };
        for (int tick = 0; tick < 30; ++tick)
            tickAndRefresh();
        QCOMPARE(descriptionChanges, 1);
        now_ += period - std::chrono::milliseconds(1);
        tickAndRefresh();
        QCOMPARE(descriptionChanges, 1);
        // The newest tick of those held back is told when its turn comes.
        now_ += std::chrono::milliseconds(1);
        tickAndRefresh();
        QCOMPARE(descriptionChanges, 2);
        QVERIFY(QAccessible::queryAccessibleInterface(view_.get())
                    ->text(QAccessible::Description)
                    .startsWith(QStringLiteral("последний такт %1;").arg(view_->ticks())));
        // Held back with no tick after it, it is told by the timer once its turn has come.
        tickAndRefresh();
        QCOMPARE(descriptionChanges, 2);
        now_ += period;
        QTRY_COMPARE_WITH_TIMEOUT(descriptionChanges, 3, 4 * TTimelineView::announcementPeriodMs);
        QVERIFY(QAccessible::queryAccessibleInterface(view_.get())
                    ->text(QAccessible::Description)
                    .startsWith(QStringLiteral("последний такт %1;").arg(view_->ticks())));
        watched = nullptr;
    }

private:
    QString wordLogged(int lane, int tick) const { return QString::fromStdString(run_->wordLogged(lane, tick)); }

    // A pixel near the corner of a cell, clear of its letter.
    QColor pixelOf(int lane, int band) const
    {
        const QRect cell = view_->cellRect(lane, band);
        if (!cell.isValid())
            return {};
        return view_->viewport()->grab().toImage().pixelColor(cell.topLeft() + QPoint(1, 3));
    }

    static int levelWithTicksPerBand(int ticks)
    {
        for (int level = 0; level < TTimelineView::zoomLevels(); ++level) {
            if (TTimelineView::zoomOf(level).ticksPerBand == ticks)
                return level;
        }
        return -1;
    }

    void wheel(int delta, Qt::KeyboardModifiers modifiers)
    {
        const QPoint at = view_->cellRect(0, 0).center();
        QWheelEvent event(
            at, view_->viewport()->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view_->viewport(), &event);
    }

    std::unique_ptr<THandRun> run_;
    std::unique_ptr<TTimelineView> view_;
    std::chrono::milliseconds now_ {100000};
};

QTEST_MAIN(TTimelineTest)
#include "timeline_test.moc"

#include "handrun.h"
#include "logtablemodel.h"
#include "logview.h"
#include "statuscolours.h"
#include "timelineview.h"

#include <QAccessible>
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace {

// What a step of a run does to a view before its pixels are looked at.
enum class TStep { tick, batch, scrollToStart, scrollBack, scrollToEnd, zoomOut, biggerFont, rename, addTask };

using TSteps = QList<TStep>;

// What the window system shows of `widget`: its window's backing store,
// into which only what was updated since the last look was painted.
QImage shownPixels(QWidget& widget)
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QWidget* window = widget.window();
    const QPoint at = widget.mapTo(window, QPoint(0, 0));
    return widget.screen()
        ->grabWindow(window->winId(), at.x(), at.y(), widget.width(), widget.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The same widget painted whole, now.
QImage wholePixels(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The viewport's part of an image of its scroll area.
QImage viewportOf(QAbstractScrollArea& view, const QImage& image)
{
    return image.copy(QRect(view.viewport()->mapTo(&view, QPoint(0, 0)), view.viewport()->size()));
}

// Where two images first differ, or an empty text.
QString firstDifference(const QImage& shown, const QImage& whole)
{
    if (shown.size() != whole.size())
        return QStringLiteral("sizes differ");
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != whole.pixel(x, y))
                return QStringLiteral("(%1, %2): shown %3, whole %4")
                    .arg(x)
                    .arg(y)
                    .arg(QColor(shown.pixel(x, y)).name(), QColor(whole.pixel(x, y)).name());
        }
    }
    return {};
}

// What QPainter::drawText paints of `text` in a rect of `size` over `background`.
QImage drawnText(
    QSize size, int flags, const QString& text, const QFont& font, const QColor& pen, const QColor& background)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(pen);
    painter.drawText(QRect(QPoint(0, 0), size), flags, text);
    return image;
}

QFont biggerFont()
{
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    return font;
}

} // namespace

// A view that follows a run repaints the new ticks or rows alone and moves
// the pixels it has, and its scroll bars repaint when they look different:
// what it shows must be what it would paint whole, after every step. Tasks
// never finish here, so the run goes on.
class TIncrementalPaintTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        run_ = std::make_unique<THandRun>();
        run_->add("Компиляция", 100000, 10);
        run_->add("Резервная копия очень длинного каталога с проектами", 100000, 20);
        run_->add("Отчёт", 100000, 5);
        run_->tick(3);
    }
    void cleanup() { run_.reset(); }

    void steps_data()
    {
        QTest::addColumn<TSteps>("steps");
        QTest::newRow("following a tick at a time") << TSteps(6, TStep::tick);
        QTest::newRow("following batches of a frame at 1 ms") << TSteps(6, TStep::batch);
        QTest::newRow("scrolled by the user, then ticks") << TSteps {TStep::batch, TStep::batch, TStep::batch,
            TStep::scrollBack, TStep::tick, TStep::scrollToStart, TStep::batch, TStep::scrollToEnd, TStep::batch};
        QTest::newRow("zoomed out, bands gaining ticks") << TSteps {
            TStep::zoomOut, TStep::tick, TStep::tick, TStep::batch, TStep::tick, TStep::zoomOut, TStep::batch};
        QTest::newRow("after a font change")
            << TSteps {TStep::batch, TStep::biggerFont, TStep::tick, TStep::batch, TStep::scrollBack, TStep::batch};
        QTest::newRow("a task renamed and one added") << TSteps {
            TStep::batch, TStep::rename, TStep::tick, TStep::addTask, TStep::batch, TStep::rename, TStep::tick};
        TSteps moreLanes(7, TStep::addTask);
        moreLanes << TStep::batch << TStep::tick << TStep::batch << TStep::scrollBack << TStep::batch
                  << TStep::scrollToEnd << TStep::batch;
        QTest::newRow("more lanes than fit, both bars shown") << moreLanes;
    }

    void timelineShowsWhatItWouldPaintWhole_data() { steps_data(); }
    void timelineShowsWhatItWouldPaintWhole()
    {
        QFETCH(TSteps, steps);
        TTimelineView view(run_->log(), run_->statistics());
        view.resize(600, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.refresh();
        for (const TStep step : steps) {
            perform(step, view, *view.horizontalScrollBar());
            view.refresh();
            const QImage shown = shownPixels(view);
            const QString difference = firstDifference(shown, wholePixels(view));
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
            if (step == TStep::biggerFont)
                QVERIFY(showsNewestCellAsDrawn(view, viewportOf(view, shown)));
        }
    }

    void logViewShowsWhatItWouldPaintWhole_data() { steps_data(); }
    void logViewShowsWhatItWouldPaintWhole()
    {
        QFETCH(TSteps, steps);
        TLogTableModel model(run_->log(), run_->statistics());
        TLogView view(model);
        view.resize(420, 240);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.refresh();
        for (const TStep step : steps) {
            perform(step, view, *view.verticalScrollBar());
            view.refresh();
            const QImage shown = shownPixels(view);
            const QString difference = firstDifference(shown, wholePixels(view));
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
            if (step == TStep::biggerFont)
                QVERIFY(showsNewestNameAsDrawn(view, viewportOf(view, shown)));
        }
    }

    // A bar shows as soon as there is somewhere to scroll to and goes when
    // there is not, though the view is laid out again only then.
    void aBarShowsOnceThereIsSomewhereToScroll()
    {
        TLogTableModel model(run_->log(), run_->statistics());
        TLogView log(model);
        log.resize(1000, 400);
        TTimelineView timeline(run_->log(), run_->statistics());
        timeline.resize(600, 200);
        for (QWidget* view : std::initializer_list<QWidget*> {&log, &timeline}) {
            view->show();
            QVERIFY(QTest::qWaitForWindowExposed(view));
        }
        auto refresh = [&] {
            log.refresh();
            timeline.refresh();
        };
        auto barsShown = [&](bool shown) {
            QCoreApplication::processEvents();
            return log.verticalScrollBar()->isVisibleTo(&log) == shown
                && timeline.verticalScrollBar()->isVisibleTo(&timeline) == shown
                && !log.horizontalScrollBar()->isVisibleTo(&log);
        };
        refresh();
        QVERIFY(barsShown(false));
        for (int lane = 0; lane < 7; ++lane)
            run_->add("Новая " + std::to_string(lane), 100000, 7);
        run_->tick(16);
        refresh();
        QVERIFY(barsShown(true));
        // The viewports made room for the bars, and show what they would paint whole.
        QVERIFY(log.viewport()->geometry().right() < log.verticalScrollBar()->parentWidget()->geometry().left());
        QCOMPARE(firstDifference(shownPixels(log), wholePixels(log)), QString());
        QCOMPARE(firstDifference(shownPixels(timeline), wholePixels(timeline)), QString());
        run_->session().reset();
        log.startOver();
        timeline.startOver();
        QVERIFY(barsShown(false));
        QCOMPARE(firstDifference(shownPixels(log), wholePixels(log)), QString());
    }

    // After the log view followed the run by strips, what a screen reader is
    // told of each cell in view, cells it asked for before the moves too: the
    // cell's rectangle holds its text as painted.
    void logViewCellsAreToldWhereTheirTextIsShown()
    {
        TLogTableModel model(run_->log(), run_->statistics());
        TLogView view(model);
        view.resize(420, 240);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.refresh();
        QAccessibleTableInterface* cells = QAccessible::queryAccessibleInterface(&view)->tableInterface();
        QVERIFY(cells);
        QList<QAccessibleInterface*> askedBefore;
        for (int column = 0; column < TLogView::columnCount; ++column)
            askedBefore << cells->cellAt(view.rowCount() - 1, column);
        for (const int ticks : {1, 2, 1, 1}) {
            run_->tick(ticks);
            view.refresh();
            // Painted, as between frames.
            shownPixels(view);
        }
        const QImage shown = viewportOf(view, shownPixels(view));
        int checked = 0;
        for (int row = view.topRow(); row < std::min(view.rowCount(), view.topRow() + view.fullyVisibleRows()); ++row) {
            for (int column = 0; column < TLogView::columnCount; ++column) {
                QAccessibleInterface* cell = cells->cellAt(row, column);
                const QRect text = view.textRect(row, column);
                // Out of view to the right.
                QCOMPARE(cell->rect().isValid(), text.isValid());
                if (!text.isValid())
                    continue;
                const QRect told(view.viewport()->mapFromGlobal(cell->rect().topLeft()), cell->rect().size());
                QVERIFY2(told.contains(text), qPrintable(QStringLiteral("row %1, column %2").arg(row).arg(column)));
                const QColor background = view.palette().color(row % 2 ? QPalette::AlternateBase : QPalette::Base);
                const int alignment
                    = (TLogTableModel::alignedRight(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
                const QString name = cell->text(QAccessible::Name);
                const QImage drawn = drawnText(text.size(), alignment,
                    QFontMetrics(view.font()).elidedText(name, Qt::ElideRight, text.width()), view.font(),
                    view.palette().color(QPalette::Text), background);
                const QRect inView = text & view.viewport()->rect();
                QVERIFY2(shown.copy(inView) == drawn.copy(inView.translated(-text.topLeft())), qPrintable(name));
                ++checked;
            }
        }
        QVERIFY(checked >= 3 * 2);
        // The cells asked for before: the row scrolled up, and each tells where it is now.
        const int oldRow = askedBefore.first()->tableCellInterface()->rowIndex();
        for (int column = 0; column < TLogView::columnCount; ++column) {
            const QRect now = view.cellRect(oldRow, column);
            const QRect told = askedBefore[column]->rect();
            QCOMPARE(told.isValid(), now.isValid());
            if (now.isValid())
                QCOMPARE(QRect(view.viewport()->mapFromGlobal(told.topLeft()), told.size()), now);
        }
    }

    // The same for the timeline: each cell in view tells the status the log
    // has for its task and tick, and shows that status's letter and colour.
    void timelineCellsAreToldWhereTheirStatusIsShown()
    {
        TTimelineView view(run_->log(), run_->statistics());
        view.resize(600, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.refresh();
        QAccessibleTableInterface* cells = QAccessible::queryAccessibleInterface(&view)->tableInterface();
        QVERIFY(cells);
        QAccessibleInterface* askedBefore = cells->cellAt(view.bands() - 1, 1);
        const int askedBand = view.bands() - 1;
        for (const int ticks : {16, 1, 16, 16, 3}) {
            run_->tick(ticks);
            view.refresh();
            // Painted, as between frames.
            shownPixels(view);
        }
        QVERIFY(view.firstVisibleBand() > askedBand);
        const QImage shown = viewportOf(view, shownPixels(view));
        const int gap = 1;
        int checked = 0;
        // Left of the newest band, whose marker lies over its cells.
        for (int band = view.firstVisibleBand(); band < view.bands() - 1; ++band) {
            for (int lane = view.firstVisibleLane(); lane < view.lanes(); ++lane) {
                QAccessibleInterface* cell = cells->cellAt(band, lane);
                const QRect told(view.viewport()->mapFromGlobal(cell->rect().topLeft()), cell->rect().size());
                QCOMPARE(told, view.cellRect(lane, band));
                const std::string word = run_->wordLogged(lane, view.ticksOfBand(band).first);
                QVERIFY(!word.empty());
                const QString name = cell->text(QAccessible::Name);
                QVERIFY2(name.contains(QString::fromStdString(word)), qPrintable(name));
                const TTaskStatus status = word == statusWord(TTaskStatus::running) ? TTaskStatus::running
                    : word == statusWord(TTaskStatus::ready)                        ? TTaskStatus::ready
                                                                                    : TTaskStatus::waiting;
                const TStatusColours colours = statusColours(status, view.palette().color(QPalette::Base));
                const QRect face = told.adjusted(0, 1, -gap, -1);
                const QImage drawn = drawnText(face.size(), Qt::AlignCenter, QString::fromStdString(word).left(1),
                    view.font(), colours.ink, colours.fill);
                QVERIFY2(shown.copy(face) == drawn, qPrintable(name));
                ++checked;
            }
        }
        QVERIFY(checked >= 3 * 10);
        QVERIFY(!askedBefore->rect().isValid());
    }

private:
    void perform(TStep step, QAbstractScrollArea& view, QScrollBar& bar)
    {
        switch (step) {
        case TStep::tick: run_->tick(); break;
        case TStep::batch: run_->tick(16); break;
        case TStep::scrollToStart: bar.setValue(0); break;
        case TStep::scrollBack: bar.setValue(bar.value() - 7); break;
        case TStep::scrollToEnd: bar.setValue(bar.maximum()); break;
        case TStep::zoomOut:
            if (auto* timeline = qobject_cast<TTimelineView*>(&view))
                timeline->zoomBy(-4);
            run_->tick(3);
            break;
        case TStep::biggerFont: view.setFont(biggerFont()); break;
        case TStep::rename: {
            TTaskEdit edit;
            edit.name = "Отчёт " + std::to_string(run_->statistics().ticks());
            run_->session().editLine(0, edit);
            break;
        }
        case TStep::addTask: run_->add("Новая", 100000, 7); break;
        }
    }

    // The newest tick's cell of the first lane, as drawText paints its
    // letter in the view's font: a letter kept from before the font
    // changed would differ.
    static bool showsNewestCellAsDrawn(TTimelineView& view, const QImage& shown)
    {
        const int band = view.bands() - 1;
        const TTimelineCell cell = view.cellAt(0, band);
        const QRect rect = view.cellRect(0, band).adjusted(0, 1, -1, -1);
        if (!cell.listed || !rect.isValid())
            return false;
        const TStatusColours colours = statusColours(cell.status, view.palette().color(QPalette::Base));
        const QString letter = QString::fromUtf8(statusWord(cell.status)).left(1);
        // Left of the newest tick's marker.
        const QRect clear(QPoint(0, 0), QSize(rect.width() - 2, rect.height()));
        return shown.copy(rect).copy(clear)
            == drawnText(rect.size(), Qt::AlignCenter, letter, view.font(), colours.ink, colours.fill).copy(clear);
    }

    static bool showsNewestNameAsDrawn(TLogView& view, const QImage& shown)
    {
        const int row = view.rowCount() - 1;
        const QRect rect = view.textRect(row, TLogTableModel::nameColumn);
        if (!rect.isValid())
            return false;
        const QColor background = view.palette().color(row % 2 ? QPalette::AlternateBase : QPalette::Base);
        const QString name = view.model().text(row, TLogTableModel::nameColumn);
        // The part in view.
        const QRect clear(QPoint(0, 0), (rect & view.viewport()->rect()).size());
        return shown.copy(rect).copy(clear)
            == drawnText(rect.size(), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(view.font()).elidedText(name, Qt::ElideRight, rect.width()), view.font(),
                view.palette().color(QPalette::Text), background)
                   .copy(clear);
    }

    std::unique_ptr<THandRun> run_;
};

QTEST_MAIN(TIncrementalPaintTest)
#include "incrementalpaint_test.moc"

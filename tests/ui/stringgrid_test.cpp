/*
 * Tests the string grid's cell text, geometry, scrolling, painting and selection on a shown widget
 * driven by simulated key and mouse events. Qt Test runs init() and cleanup() around each test
 * function and each data row, so a case starts from a fresh log that holds just the header. Tests
 * add rows through appendRows(), which writes to the log, refreshes the grid and drains the event
 * queue; scroll bars and cell rectangles are checked after that. Cells are addressed column first,
 * then row, with the header as row 0.
 */
#include "statuslog.h"
#include "stringgrid.h"

#include <QScrollBar>
#include <QTest>

#include <memory>

// A grid of the window's size over a log with the header row.
class TStringGridTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        log_ = std::make_unique<TStatusLog>(":");
        const char* header[] = {"Имя", "Приоритет", "Статус", "Время"};
        for (int column = 0; column < 4; ++column)
            log_->setCell(column, 0, header[column]);
        grid_ = std::make_unique<TStringGrid>(*log_);
        // The size decides the scroll bar cases. Rows take 25 pixels each, so four need 100 and
        // fit into 120, while five need 125 and do not. The columns take 65 + 25 + 89 + 35 = 214
        // of the 217 pixels.
        grid_->resize(217, 120);
        grid_->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid_.get()));
    }
    void cleanup()
    {
        // The grid was built over the log and reads its cells from it, so it has to go first.
        grid_.reset();
        log_.reset();
    }

    void cellsAreTheLogsCells()
    {
        appendRows(3);
        QCOMPARE(grid_->rowCount(), 4);
        QCOMPARE(grid_->columnCount(), 4);
        QCOMPARE(grid_->cellText(1, 0), QStringLiteral("Приоритет"));
        // All rows of one appendRows() call share a name. It was made when the log held one row,
        // the header, so row 2 reads "задача 1" just as row 1 does.
        QCOMPARE(grid_->cellText(0, 2), QStringLiteral("задача 1"));
        QCOMPARE(grid_->cellText(2, 3), QStringLiteral("Готов"));
        QCOMPARE(grid_->cellText(3, 3), QStringLiteral("10:20:30"));
    }

    void cellGeometry()
    {
        appendRows(1);
        QCOMPARE(grid_->cellRect(0, 0).size(), QSize(64, 24));
        QCOMPARE(grid_->cellRect(1, 0).size(), QSize(24, 24));
        QCOMPARE(grid_->cellRect(2, 1).size(), QSize(88, 24));
        QCOMPARE(grid_->cellRect(3, 1).size(), QSize(34, 24));
        // Row 0 is 24 pixels high and one pixel separates the rows, so row 1 starts at 24 + 1 =
        // 25.
        QCOMPARE(grid_->cellRect(1, 1).top(), 25);
    }

    void scrollBarsFromTheFifthRow_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("bars");
        QTest::newRow("header only") << 1 << false;
        QTest::newRow("four rows fit") << 4 << false;
        QTest::newRow("five rows do not") << 5 << true;
    }
    void scrollBarsFromTheFifthRow()
    {
        QFETCH(int, rows);
        QFETCH(bool, bars);
        // `rows` counts the header that init() has already written, hence one fewer to append.
        appendRows(rows - 1);
        QCOMPARE(grid_->verticalScrollBar()->isVisible(), bars);
        // The columns alone would fit. The vertical bar takes enough of the width that they no
        // longer do, so both bars come together.
        QCOMPARE(grid_->horizontalScrollBar()->isVisible(), bars);
    }

    void appendingNeverScrollsOrMovesTheSelection()
    {
        appendRows(20);
        grid_->setFocus();
        // Eight steps down from row 0 make row 8 current. That is more than fits in the window, so
        // the grid must have scrolled and `top` is above 0.
        for (int step = 0; step < 8; ++step)
            QTest::keyClick(grid_.get(), Qt::Key_Down);
        const int top = grid_->topRow();
        QVERIFY(top > 0);
        appendRows(1000);
        QCOMPARE(grid_->topRow(), top);
        QCOMPARE(grid_->currentRow(), 8);
        QCOMPARE(grid_->verticalScrollBar()->value(), top);
        // The last scroll position puts the last row at the bottom: with 1021 rows the maximum is
        // 1021 less the rows that fit whole.
        QCOMPARE(grid_->verticalScrollBar()->maximum(), grid_->rowCount() - grid_->fullyVisibleRows());
    }

    void headerRowScrollsAway()
    {
        appendRows(10);
        // The bar counts rows, not pixels: value 3 makes row 3 the top one. The header is not
        // pinned, so its rectangle becomes null like that of any row scrolled out.
        grid_->verticalScrollBar()->setValue(3);
        QVERIFY(grid_->cellRect(0, 0).isNull());
        QCOMPARE(grid_->cellRect(0, 3).top(), 0);
    }

    void fixedColumnStaysWhenScrolledSideways()
    {
        appendRows(10);
        grid_->horizontalScrollBar()->setValue(grid_->horizontalScrollBar()->maximum());
        QVERIFY(grid_->leftColumn() > 1);
        QCOMPARE(grid_->cellRect(0, 0).left(), 0);
        QVERIFY(grid_->cellRect(1, 0).isNull());
        // The first scrolled column starts right after the fixed one: 64 pixels of column 0 and
        // one of separation.
        QCOMPARE(grid_->cellRect(grid_->leftColumn(), 0).left(), 65);
    }

    void fixedColumnIsPaintedInTheFixedStyle()
    {
        appendRows(2);
        const QImage image = grid_->viewport()->grab().toImage();
        // Both sample points lie inside their cells, near the bottom edge: (40, 20) in 64 by 24
        // here and (80, 20) in 88 by 24 below.
        const QPoint fixedCell = grid_->cellRect(0, 2).topLeft() + QPoint(40, 20);
        const QPoint ordinaryCell = grid_->cellRect(2, 2).topLeft() + QPoint(80, 20);
        QCOMPARE(image.pixelColor(fixedCell), grid_->palette().color(QPalette::Button));
        QCOMPARE(image.pixelColor(ordinaryCell), grid_->palette().color(QPalette::Base));
    }

    void clickSelectsACellButNotInTheFixedColumn()
    {
        appendRows(2);
        QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, grid_->cellRect(2, 1).center());
        QCOMPARE(grid_->currentColumn(), 2);
        QCOMPARE(grid_->currentRow(), 1);
        // This click is on another row as well, so an unchanged row shows that the whole click was
        // ignored, not just its column.
        QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, grid_->cellRect(0, 2).center());
        QCOMPARE(grid_->currentColumn(), 2);
        QCOMPARE(grid_->currentRow(), 1);
    }

    // Wherever the keyboard takes the current cell, it is shown whole.
    void keyboardScrollsTheCurrentCellIntoView_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::newRow("End") << QStringLiteral("End");
        QTest::newRow("End Home") << QStringLiteral("End Home");
        QTest::newRow("Ctrl+End") << QStringLiteral("^End");
        QTest::newRow("End Ctrl+End") << QStringLiteral("End ^End");
        QTest::newRow("Right Right") << QStringLiteral("Right Right");
        QTest::newRow("Ctrl+End End Left Left") << QStringLiteral("^End End Left Left");
        QTest::newRow("Ctrl+End Ctrl+Home") << QStringLiteral("^End ^Home");
        QTest::newRow("PageDown thrice, Up") << QStringLiteral("PageDown PageDown PageDown Up");
    }
    // Each word of `keys` is one key press, and a leading "^" adds Ctrl. The check follows every
    // press, not just the last, so "End ^End" tests the view after End and again after Ctrl+End.
    void keyboardScrollsTheCurrentCellIntoView()
    {
        QFETCH(QString, keys);
        appendRows(40);
        grid_->setFocus();
        // A name missing here would make value() return a zero key, so a new data row with another
        // key needs an entry too.
        const QHash<QString, Qt::Key> named {{QStringLiteral("End"), Qt::Key_End},
            {QStringLiteral("Home"), Qt::Key_Home}, {QStringLiteral("Right"), Qt::Key_Right},
            {QStringLiteral("Left"), Qt::Key_Left}, {QStringLiteral("Up"), Qt::Key_Up},
            {QStringLiteral("PageDown"), Qt::Key_PageDown}};
        for (QString key : keys.split(u' ')) {
            const bool control = key.startsWith(u'^');
            QTest::keyClick(
                grid_.get(), named.value(control ? key.mid(1) : key), control ? Qt::ControlModifier : Qt::NoModifier);
            const QRect shown = grid_->cellRect(grid_->currentColumn(), grid_->currentRow());
            QVERIFY2(shown.isValid() && grid_->viewport()->rect().contains(shown), qPrintable(key));
        }
    }

    void aCellAskedForIsMadeCurrentAndShown()
    {
        appendRows(40);
        grid_->showCell(3, 35);
        QCOMPARE(grid_->currentColumn(), 3);
        QCOMPARE(grid_->currentRow(), 35);
        QVERIFY(grid_->viewport()->rect().contains(grid_->cellRect(3, 35)));
        // Going back up tests the other scroll direction. Column 0 is the fixed one, and only the
        // row is compared here.
        grid_->showCell(0, 2);
        QCOMPARE(grid_->currentRow(), 2);
        QVERIFY(grid_->viewport()->rect().contains(grid_->cellRect(0, 2)));
    }

private:
    void appendRows(int rows)
    {
        // The name is taken from the row count before the loop, so it tells batches apart, not
        // rows.
        const TTask task("задача " + std::to_string(log_->rowCount()), 1, 10);
        for (int row = 0; row < rows; ++row)
            log_->writeTaskToTable(task, nullptr, {10, 20, 30});
        grid_->refresh();
        QCoreApplication::processEvents(); // scroll bars show or hide on a queued call
    }

    std::unique_ptr<TStatusLog> log_;
    std::unique_ptr<TStringGrid> grid_;
};

// Supplies main() with an application object and runs the slots. The moc file is included below
// because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TStringGridTest)
#include "stringgrid_test.moc"

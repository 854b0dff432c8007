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
        grid_->resize(217, 120);
        grid_->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid_.get()));
    }
    void cleanup()
    {
        grid_.reset();
        log_.reset();
    }

    void cellsAreTheLogsCells()
    {
        appendRows(3);
        QCOMPARE(grid_->rowCount(), 4);
        QCOMPARE(grid_->columnCount(), 4);
        QCOMPARE(grid_->cellText(1, 0), QStringLiteral("Приоритет"));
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
        appendRows(rows - 1);
        QCOMPARE(grid_->verticalScrollBar()->isVisible(), bars);
        QCOMPARE(grid_->horizontalScrollBar()->isVisible(), bars);
    }

    void appendingNeverScrollsOrMovesTheSelection()
    {
        appendRows(20);
        grid_->setFocus();
        for (int step = 0; step < 8; ++step)
            QTest::keyClick(grid_.get(), Qt::Key_Down);
        const int top = grid_->topRow();
        QVERIFY(top > 0);
        appendRows(1000);
        QCOMPARE(grid_->topRow(), top);
        QCOMPARE(grid_->currentRow(), 8);
        QCOMPARE(grid_->verticalScrollBar()->value(), top);
        QCOMPARE(grid_->verticalScrollBar()->maximum(), grid_->rowCount() - grid_->fullyVisibleRows());
    }

    void headerRowScrollsAway()
    {
        appendRows(10);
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
        QCOMPARE(grid_->cellRect(grid_->leftColumn(), 0).left(), 65);
    }

    void fixedColumnIsPaintedInTheFixedStyle()
    {
        appendRows(2);
        const QImage image = grid_->viewport()->grab().toImage();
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
        QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, grid_->cellRect(0, 2).center());
        QCOMPARE(grid_->currentColumn(), 2);
        QCOMPARE(grid_->currentRow(), 1);
    }

private:
    void appendRows(int rows)
    {
        const TTask task("задача " + std::to_string(log_->rowCount()), 1, 10);
        for (int row = 0; row < rows; ++row)
            log_->writeTaskToTable(task, nullptr, {10, 20, 30});
        grid_->refresh();
        QCoreApplication::processEvents(); // scroll bars show or hide on a queued call
    }

    std::unique_ptr<TStatusLog> log_;
    std::unique_ptr<TStringGrid> grid_;
};

QTEST_MAIN(TStringGridTest)
#include "stringgrid_test.moc"

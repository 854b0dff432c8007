#include "handrun.h"
#include "logtablemodel.h"
#include "logview.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>

#include <memory>

// The readable log over a run set up by hand, in a view of a modest size.
class TLogViewTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        run_ = std::make_unique<THandRun>();
        run_->add("Компиляция", 1000, 10);
        run_->add("Резервная копия", 1000, 5);
        run_->add("Отчёт", 1000, 1);
        model_ = std::make_unique<TLogTableModel>(run_->log(), run_->statistics());
        tester_ = std::make_unique<QAbstractItemModelTester>(
            model_.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        view_ = std::make_unique<TLogView>(*model_);
        view_->resize(420, 240);
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
    }
    void cleanup()
    {
        view_.reset();
        tester_.reset();
        model_.reset();
        run_.reset();
    }

    void rowsAreTheLogsWithTheirTicks()
    {
        tickAndRefresh(2);
        QCOMPARE(model_->rowCount(), run_->log().rowCount() - 1);
        QCOMPARE(model_->rowCount(), 6);
        QCOMPARE(model_->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Такт"));
        QCOMPARE(model_->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Время"));
        const QStringList secondRowOfTickTwo {QStringLiteral("2"), QStringLiteral("Резервная копия"),
            QStringLiteral("5"), QStringLiteral("Готов"), QStringLiteral("10:00:01")};
        for (int column = 0; column < 5; ++column)
            QCOMPARE(model_->index(4, column).data().toString(), secondRowOfTickTwo[column]);
        QCOMPARE(model_->index(0, 3).data().toString(), QStringLiteral("Выполняется"));
    }

    void rowsAreAnnouncedOncePerRefresh()
    {
        int insertions = 0;
        connect(model_.get(), &QAbstractItemModel::rowsInserted, this, [&] { ++insertions; });
        run_->tick(50);
        QCOMPARE(model_->rowCount(), 0);
        view_->refresh();
        QCOMPARE(insertions, 1);
        QCOMPARE(model_->rowCount(), 150);
        view_->refresh();
        QCOMPARE(insertions, 1);
    }

    void columnsAreWideEnoughForTheirTexts()
    {
        tickAndRefresh(3);
        for (int row = view_->topRow(); row < model_->rowCount(); ++row) {
            for (int column = 0; column < model_->columnCount(); ++column) {
                const QString text = model_->index(row, column).data().toString();
                QVERIFY2(view_->fontMetrics().horizontalAdvance(text) <= view_->textRect(row, column).width(),
                    qPrintable(text));
            }
        }
    }

    // Even a name that only a tick in the middle of a refresh's rows has.
    void everyNameWidensItsColumn()
    {
        const QString longName = QStringLiteral("Очень длинное имя задачи");
        TTaskEdit rename;
        rename.name = longName.toStdString();
        run_->tick(2);
        run_->session().editLine(1, rename);
        run_->tick(1);
        rename.name = "Кратко";
        run_->session().editLine(1, rename);
        run_->tick(20);
        view_->refresh();
        QVERIFY(view_->fontMetrics().horizontalAdvance(longName)
            <= view_->textRect(view_->topRow(), TLogTableModel::nameColumn).width());
    }

    void newestRowStaysInViewWhileTicksRun()
    {
        for (int batch = 0; batch < 20; ++batch) {
            tickAndRefresh(7);
            QVERIFY(rowShown(model_->rowCount() - 1));
        }
        QVERIFY(!rowShown(0));
    }

    void scrolledAwayTheViewStaysWhereItIs()
    {
        tickAndRefresh(60);
        view_->verticalScrollBar()->setValue(10);
        tickAndRefresh(30);
        QCOMPARE(view_->topRow(), 10);
        QVERIFY(!rowShown(model_->rowCount() - 1));
        view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->maximum());
        tickAndRefresh(30);
        QVERIFY(rowShown(model_->rowCount() - 1));
    }

    void controlCCopiesTheSelectedRowsAsTsv()
    {
        TTaskEdit rename;
        rename.name = "с\tтабуляцией";
        run_->session().editLine(2, rename);
        tickAndRefresh(2);
        view_->setFocus();
        view_->selectRows(1, 2);
        QTest::keyClick(view_.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(),
            QStringLiteral("1\tРезервная копия\t5\tГотов\t10:00:00\n"
                           "1\tс\\tтабуляцией\t1\tГотов\t10:00:00\n"));
    }

    void shiftExtendsTheSelectionFromWhereItBegan()
    {
        tickAndRefresh(3);
        view_->setFocus();
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, view_->cellRect(6, 1).center());
        QCOMPARE(view_->selection(), std::make_pair(6, 6));
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, Qt::ShiftModifier, view_->cellRect(4, 2).center());
        QCOMPARE(view_->selection(), std::make_pair(4, 6));
        QTest::keyClick(view_.get(), Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(view_.get(), Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(view_.get(), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(view_->selection(), std::make_pair(6, 7));
        const QStringList lines = view_->selectedRowsAsTsv().split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines,
            QStringList({QStringLiteral("3\tКомпиляция\t10\tВыполняется\t10:00:02"),
                QStringLiteral("3\tРезервная копия\t5\tГотов\t10:00:02")}));
        QTest::keyClick(view_.get(), Qt::Key_Down);
        QCOMPARE(view_->selection(), std::make_pair(8, 8));
        QTest::keyClick(view_.get(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(view_->selection(), std::make_pair(0, 8));
    }

    void theHeaderStaysWhenScrolled()
    {
        tickAndRefresh(60);
        QVERIFY(view_->topRow() > 0);
        const QImage image = view_->viewport()->grab().toImage();
        QCOMPARE(image.pixelColor(view_->columnWidth(0) / 2, 2), view_->palette().color(QPalette::Button));
        QCOMPARE(view_->cellRect(view_->topRow(), 0).top(), view_->headerHeight());
    }

    // The screen reader's cell moves along the row; each is its column's.
    void sidewaysKeysMoveTheCellInTheRow_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("column");
        QTest::newRow("Right") << QList<int> {Qt::Key_Right} << 1;
        QTest::newRow("Right past the last") << QList<int> {Qt::Key_End, Qt::Key_Right} << 4;
        QTest::newRow("End") << QList<int> {Qt::Key_End} << 4;
        QTest::newRow("Right, Right, Left") << QList<int> {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left} << 1;
        QTest::newRow("Home") << QList<int> {Qt::Key_End, Qt::Key_Home} << 0;
    }
    void sidewaysKeysMoveTheCellInTheRow()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, column);
        tickAndRefresh(3);
        view_->setFocus();
        QTRY_VERIFY(view_->hasFocus());
        QTest::keyClick(view_.get(), Qt::Key_Down);
        QTest::keyClick(view_.get(), Qt::Key_Down);
        for (const int key : keys)
            QTest::keyClick(view_.get(), static_cast<Qt::Key>(key));
        QCOMPARE(view_->currentRow(), 1);
        QCOMPARE(view_->currentColumn(), column);
        QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(view_.get())->focusChild();
        QVERIFY(focused);
        QVERIFY(focused->state().focused);
        QCOMPARE(focused->tableCellInterface()->columnIndex(), column);
        QCOMPARE(focused->text(QAccessible::Name), model_->index(1, column).data().toString());
        QCOMPARE(focused->tableCellInterface()->columnHeaderCells().value(0)->text(QAccessible::Name),
            model_->headerData(column, Qt::Horizontal).toString());
        const QRect cell = view_->cellRect(1, column);
        QVERIFY(cell.left() >= 0 && cell.right() <= view_->viewport()->width()); // scrolled into view
    }

    void assistiveTechnologyReadsATableWithColumnHeaders()
    {
        tickAndRefresh(2);
        QAccessibleInterface* log = QAccessible::queryAccessibleInterface(view_.get());
        QVERIFY(log);
        QCOMPARE(log->role(), QAccessible::Table);
        QAccessibleTableInterface* table = log->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 6);
        QCOMPARE(table->columnCount(), 5);
        QCOMPARE(table->columnDescription(0), QStringLiteral("Такт"));
        QAccessibleInterface* cell = table->cellAt(4, 1);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("Резервная копия"));
        const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->columnHeaderCells();
        QCOMPARE(headers.size(), 1);
        QCOMPARE(headers[0]->role(), QAccessible::ColumnHeader);
        QCOMPARE(headers[0]->text(QAccessible::Name), QStringLiteral("Имя"));
        QCOMPARE(log->indexOfChild(cell), 4 * 5 + 1);
        QVERIFY(table->selectRow(3));
        QCOMPARE(view_->selection(), std::make_pair(3, 3));
        QVERIFY(cell->tableCellInterface()->isSelected() == false);
        QCOMPARE(table->selectedRows(), QList<int> {3});
    }

private:
    void tickAndRefresh(int ticks)
    {
        run_->tick(ticks);
        view_->refresh();
        QCoreApplication::processEvents();
    }

    bool rowShown(int row) const
    {
        const QRect rect = view_->cellRect(row, 0);
        return rect.isValid() && view_->viewport()->rect().contains(rect);
    }

    std::unique_ptr<THandRun> run_;
    std::unique_ptr<TLogTableModel> model_;
    std::unique_ptr<QAbstractItemModelTester> tester_;
    std::unique_ptr<TLogView> view_;
};

QTEST_MAIN(TLogViewTest)
#include "logview_test.moc"

// The four views that paint themselves as assistive technology meets them,
// through Qt's table interface alone: the same questions put to each.
#include "handrun.h"
#include "listbox.h"
#include "logtablemodel.h"
#include "logview.h"
#include "stringgrid.h"
#include "tasklist.h"
#include "timelineview.h"

#include <QAccessible>
#include <QScrollBar>
#include <QTest>

#include <array>
#include <memory>

class TPaintedTableTest : public QObject {
    Q_OBJECT
private slots:
    // Qt hands a view's row events to its table only while a screen
    // reader's bus is there (CTest runs this test once more under one).
    void initTestCase()
    {
        const int wait = qEnvironmentVariableIsSet("SCHEDULER_ON_PRIVATE_BUS") ? 10000 : 0;
        if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, wait) && wait > 0)
            QFAIL("the accessibility bus did not answer");
    }

    // A run of 40 ticks over three tasks in each view, each view smaller
    // than what it holds, and a list of 30 lines.
    void init()
    {
        run_ = std::make_unique<THandRun>();
        for (const char* name : {"A", "B", "C"})
            run_->add(name, 1000, 10);
        run_->tick(40);
        for (int line = 0; line < 30; ++line) {
            const std::string name = "Задача " + std::to_string(line);
            list_.add(name, makeTask(name, 1, 1));
        }
        model_ = std::make_unique<TLogTableModel>(run_->log(), run_->statistics());
        grid_ = std::make_unique<TStringGrid>(run_->log());
        box_ = std::make_unique<TListBox>();
        box_->sync(list_);
        logView_ = std::make_unique<TLogView>(*model_);
        timeline_ = std::make_unique<TTimelineView>(run_->log(), run_->statistics());
        for (QWidget* view : views()) {
            view->resize(260, 150);
            view->show();
            QVERIFY(QTest::qWaitForWindowExposed(view));
        }
    }
    void cleanup()
    {
        timeline_.reset();
        logView_.reset();
        box_.reset();
        grid_.reset();
        model_.reset();
        list_ = TTaskList();
        run_.reset();
    }

    // Scrolled to the far end, where the first row in view is past the
    // count of columns: a point on a shown cell finds that cell, and the
    // cell's child index leads back to it.
    void aPointOnAShownCellFindsIt_data()
    {
        QTest::addColumn<int>("view");
        QTest::newRow("grid") << 0;
        QTest::newRow("list box") << 1;
        QTest::newRow("log view") << 2;
        QTest::newRow("timeline") << 3;
    }
    void aPointOnAShownCellFindsIt()
    {
        QFETCH(int, view);
        QAbstractScrollArea* shown = views()[static_cast<std::size_t>(view)];
        shown->verticalScrollBar()->setValue(shown->verticalScrollBar()->maximum());
        shown->horizontalScrollBar()->setValue(shown->horizontalScrollBar()->maximum());
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(shown);
        QAccessibleTableInterface* cells = table->tableInterface();
        QVERIFY(cells);
        QAccessibleInterface* cell = lastShownCell(*cells, *shown->viewport());
        QVERIFY(cell);
        const int row = cell->tableCellInterface()->rowIndex();
        const int column = cell->tableCellInterface()->columnIndex();
        QVERIFY(row > cells->columnCount());
        QCOMPARE(table->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
        QCOMPARE(table->indexOfChild(cell), row * cells->columnCount() + column);
        QCOMPARE(table->child(row * cells->columnCount() + column), cell);
        const QPoint outside = shown->viewport()->mapToGlobal(QPoint(-5, -5));
        QCOMPARE(table->childAt(outside.x(), outside.y()), nullptr);
    }

    // As Qt presents a list: a table of one column whose items are its lines,
    // the selected line the selected row.
    void theListBoxIsAOneColumnTable()
    {
        box_->setSelectedIndex(2);
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(box_.get());
        QCOMPARE(list->role(), QAccessible::List);
        QAccessibleTableInterface* table = list->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->columnCount(), 1);
        QCOMPARE(table->rowCount(), 30);
        QCOMPARE(list->childCount(), 30);
        QAccessibleInterface* third = table->cellAt(2, 0);
        QCOMPARE(third, list->child(2));
        QCOMPARE(third->role(), QAccessible::ListItem);
        QCOMPARE(third->text(QAccessible::Name), QStringLiteral("Задача 2"));
        QVERIFY(!table->cellAt(0, 1));
        QCOMPARE(table->selectedRows(), QList<int> {2});
        QVERIFY(table->isRowSelected(2));
        QVERIFY(!table->isRowSelected(1));
        QCOMPARE(table->selectedCells(), QList<QAccessibleInterface*> {third});
        QVERIFY(third->state().selected);
        box_->setSelectedIndex(-1);
        QCOMPARE(table->selectedRowCount(), 0);
        QCOMPARE(table->selectedCellCount(), 0);
    }

    // The box tells of the lines it lost; its table forgets their items and
    // the items after them follow their lines up.
    void theItemsOfRemovedLinesAreForgotten()
    {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(box_.get());
        const QAccessible::Id removed = QAccessible::uniqueId(list->child(1));
        QAccessibleInterface* next = list->child(2);
        list_.removeAt(1);
        box_->sync(list_);
        if (!QAccessible::isActive()) {
            // Off the bus Qt hands the box's event to nobody: handed here as Qt does.
            QAccessibleTableModelChangeEvent event(box_.get(), QAccessibleTableModelChangeEvent::RowsRemoved);
            event.setFirstRow(1);
            event.setLastRow(1);
            list->tableInterface()->modelChange(&event);
        }
        QCOMPARE(QAccessible::accessibleInterface(removed), nullptr);
        QCOMPARE(list->child(1), next);
        QCOMPARE(list->indexOfChild(next), 1);
        QCOMPARE(next->text(QAccessible::Name), QStringLiteral("Задача 2"));
    }

    // A band is other ticks at another zoom: the cells of the old zoom go
    // once a cell of the new one is asked for.
    void theTimelinesCellsLastWhileTheirZoomLasts()
    {
        QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(timeline_.get())->tableInterface();
        QAccessibleInterface* cell = table->cellAt(3, 1);
        const QAccessible::Id id = QAccessible::uniqueId(cell);
        QCOMPARE(table->cellAt(3, 1), cell);
        timeline_->setZoomLevel(timeline_->zoomLevel() + 1);
        QVERIFY(!cell->isValid());
        QVERIFY(table->cellAt(0, 0));
        QCOMPARE(QAccessible::accessibleInterface(id), nullptr);
    }

private:
    std::array<QAbstractScrollArea*, 4> views() const
    {
        return {grid_.get(), box_.get(), logView_.get(), timeline_.get()};
    }

    // The cell nearest the end that is wholly in view.
    static QAccessibleInterface* lastShownCell(QAccessibleTableInterface& table, const QWidget& viewport)
    {
        const QRect inView(viewport.mapToGlobal(QPoint(0, 0)), viewport.size());
        for (int row = table.rowCount() - 1; row >= 0; --row) {
            for (int column = table.columnCount() - 1; column >= 0; --column) {
                QAccessibleInterface* cell = table.cellAt(row, column);
                if (!cell->state().invisible && inView.contains(cell->rect()))
                    return cell;
            }
        }
        return nullptr;
    }

    std::unique_ptr<THandRun> run_;
    TTaskList list_;
    std::unique_ptr<TLogTableModel> model_;
    std::unique_ptr<TStringGrid> grid_;
    std::unique_ptr<TListBox> box_;
    std::unique_ptr<TLogView> logView_;
    std::unique_ptr<TTimelineView> timeline_;
};

QTEST_MAIN(TPaintedTableTest)
#include "paintedtable_test.moc"

// The window as assistive technology reads it, in-process through Qt's
// accessibility interfaces: roles, names, texts, values, states, and the
// events the window sends.
#include "analysiswindow.h"
#include "formfixture.h"

#include <QAccessible>
#include <QToolTip>

namespace {

struct TSeenEvent {
    QAccessible::Event type;
    QString objectName;
    int child;
    int firstRow = -1;
    int lastRow = -1;
};

std::vector<TSeenEvent> seenEvents;

void recordEvent(QAccessibleEvent* event)
{
    TSeenEvent seen {event->type(), event->object() ? event->object()->objectName() : QString(), event->child()};
    if (event->type() == QAccessible::TableModelChanged) {
        auto* change = static_cast<QAccessibleTableModelChangeEvent*>(event);
        seen.firstRow = change->firstRow();
        seen.lastRow = change->lastRow();
    }
    seenEvents.push_back(seen);
}

int countOf(QAccessible::Event type, const QString& objectName)
{
    return static_cast<int>(std::count_if(seenEvents.begin(), seenEvents.end(),
        [&](const TSeenEvent& seen) { return seen.type == type && seen.objectName == objectName; }));
}

const TSeenEvent* lastOf(QAccessible::Event type, const QString& objectName)
{
    for (auto seen = seenEvents.rbegin(); seen != seenEvents.rend(); ++seen) {
        if (seen->type == type && seen->objectName == objectName)
            return &*seen;
    }
    return nullptr;
}

// The events that tell the view `objectName` (or, `cellsOnly`, one of its
// cells) as the focus or the selection.
int cellEventsOf(const QString& objectName, bool cellsOnly = false)
{
    return static_cast<int>(std::count_if(seenEvents.begin(), seenEvents.end(), [&](const TSeenEvent& seen) {
        return seen.objectName == objectName && (!cellsOnly || seen.child >= 0)
            && (seen.type == QAccessible::Focus || seen.type == QAccessible::Selection
                || seen.type == QAccessible::SelectionAdd || seen.type == QAccessible::SelectionRemove
                || seen.type == QAccessible::SelectionWithin);
    }));
}

// Whether `objectName` itself, not one of its cells, was told as the focus.
bool ownFocusTold(const QString& objectName)
{
    return std::any_of(seenEvents.begin(), seenEvents.end(), [&](const TSeenEvent& seen) {
        return seen.objectName == objectName && seen.type == QAccessible::Focus && seen.child < 0;
    });
}

} // namespace

#define SKIP_WITHOUT_EVENTS()                                                                                          \
    if (!QAccessible::isActive())                                                                                      \
    QSKIP("no accessibility bus: Qt sends no accessibility events")

class TAccessibilityTest : public TFormFixture {
    Q_OBJECT
private:
    QAccessibleInterface* accessible(const char* name) const
    {
        return QAccessible::queryAccessibleInterface(control(name));
    }

private slots:
    // Qt sends accessibility events only while a screen reader's bus is
    // there (CTest runs this test once more under one); without it the
    // event checks are skipped and the interfaces are still read.
    void initTestCase()
    {
        TFormFixture::initTestCase();
        QAccessible::installUpdateHandler(recordEvent);
        const int wait = qEnvironmentVariableIsSet("SCHEDULER_ON_PRIVATE_BUS") ? 10000 : 0;
        if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, wait) && wait > 0)
            QFAIL("the accessibility bus did not answer");
    }

    void init()
    {
        TFormFixture::init();
        seenEvents.clear();
    }

    void windowIsADialogWithItsCaption()
    {
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form_.get());
        QCOMPARE(window->role(), QAccessible::Dialog);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Планировщик заданий"));
    }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("accessibleName");
        const struct {
            const char* name;
            QAccessible::Role role;
            const char* accessibleName;
        } rows[] = {
            {"txtName", QAccessible::EditableText, "Имя:"},
            {"numOpCount", QAccessible::SpinBox, "Число действий:"},
            {"numPriority", QAccessible::SpinBox, "Приоритет:"},
            {"btnAddTask", QAccessible::Button, "Добавить задачу"},
            {"numInterval", QAccessible::SpinBox, "Длительность действия, мс:"},
            {"listTasks", QAccessible::List, "Список запущенных задач:"},
            {"StringGrid1", QAccessible::Table, "Журнал состояний задач"},
            {"numTasksCurrent", QAccessible::SpinBox, "Осталось действий:"},
            {"numPriorityDoing", QAccessible::SpinBox, "Приоритет:"},
            {"txtNameEdit", QAccessible::EditableText, "Имя:"},
            {"numPriorityEdit", QAccessible::SpinBox, "Приоритет:"},
            {"numWorkEdit", QAccessible::SpinBox, "Число действий:"},
            {"chkBlock", QAccessible::CheckBox, "Заблокировано"},
        };
        for (const auto& row : rows)
            QTest::newRow(row.name) << QString::fromUtf8(row.name) << static_cast<int>(row.role)
                                    << QString::fromUtf8(row.accessibleName);
    }
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(int, role);
        QFETCH(QString, accessibleName);
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(form_->findChild<QWidget*>(name));
        QVERIFY(control && control->isValid());
        QCOMPARE(static_cast<int>(control->role()), role);
        QCOMPARE(control->text(QAccessible::Name), accessibleName);
        QVERIFY(control->state().focusable);
    }

    void numberBoxes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("numOpCount") << QStringLiteral("numOpCount") << 100 << 1000000 << false;
        QTest::newRow("numPriority") << QStringLiteral("numPriority") << 100 << 1000 << false;
        QTest::newRow("numInterval") << QStringLiteral("numInterval") << 1000 << 1000000 << false;
        QTest::newRow("numTasksCurrent") << QStringLiteral("numTasksCurrent") << 0 << 1000000 << true;
        QTest::newRow("numPriorityDoing") << QStringLiteral("numPriorityDoing") << 0 << 1000 << true;
        QTest::newRow("numPriorityEdit") << QStringLiteral("numPriorityEdit") << 0 << 1000 << false;
        QTest::newRow("numWorkEdit") << QStringLiteral("numWorkEdit") << 0 << 1000000 << false;
    }
    void numberBoxes()
    {
        QFETCH(QString, name);
        QFETCH(int, value);
        QFETCH(int, maximum);
        QFETCH(bool, readOnly);
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(form_->findChild<QWidget*>(name));
        QAccessibleValueInterface* values = box->valueInterface();
        QVERIFY(values);
        QCOMPARE(values->currentValue().toInt(), value);
        QCOMPARE(values->minimumValue().toInt(), 0);
        QCOMPARE(values->maximumValue().toInt(), maximum);
        QCOMPARE(box->text(QAccessible::Value), QString::number(value));
        QVERIFY(box->textInterface());
        QCOMPARE(box->textInterface()->text(0, box->textInterface()->characterCount()), QString::number(value));
        QCOMPARE(bool(box->state().readOnly), readOnly);
        QCOMPARE(box->childCount(), 2);
        QCOMPARE(box->child(0)->role(), QAccessible::Button);
        QCOMPARE(box->child(0)->text(QAccessible::Name), QStringLiteral("Увеличить"));
        QCOMPARE(box->child(1)->text(QAccessible::Name), QStringLiteral("Уменьшить"));
        QCOMPARE(box->indexOfChild(box->child(1)), 1);
    }

    void readOnlyBoxRefusesChangesFromAssistiveTechnology()
    {
        QAccessibleInterface* box = accessible("numTasksCurrent");
        box->valueInterface()->setCurrentValue(999);
        box->setText(QAccessible::Value, QStringLiteral("999"));
        box->editableTextInterface()->replaceText(0, 1, QStringLiteral("999"));
        box->editableTextInterface()->insertText(0, QStringLiteral("7"));
        QCOMPARE(number("numTasksCurrent")->text(), QStringLiteral("0"));
    }

    void editableBoxTakesAValueAndClampsItAsSettingDoes()
    {
        QAccessibleInterface* box = accessible("numPriority");
        box->valueInterface()->setCurrentValue(5000);
        QCOMPARE(number("numPriority")->text(), QStringLiteral("1000"));
        box->editableTextInterface()->replaceText(0, 4, QStringLiteral("42"));
        QCOMPARE(number("numPriority")->text(), QStringLiteral("42"));
    }

    // As in Qt's spin boxes, the edit field is no text to assistive
    // technology: its selection and caret are read through the box.
    void numberBoxFieldIsHiddenAndReadThroughTheBox()
    {
        TSpinEdit* box = number("numOpCount");
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(box->editor());
        QVERIFY(!field || (!field->textInterface() && field->role() != QAccessible::EditableText));
        QAccessibleInterface* boxInterface = accessible("numOpCount");
        QCOMPARE(boxInterface->indexOfChild(field), -1);
        box->editor()->setText(QStringLiteral("12345"));
        box->editor()->setSelection(1, 3);
        QAccessibleTextInterface* text = boxInterface->textInterface();
        QCOMPARE(text->selectionCount(), 1);
        int start = -1;
        int end = -1;
        text->selection(0, &start, &end);
        QCOMPARE(start, 1);
        QCOMPARE(end, 4);
        text->setSelection(0, 0, 2);
        QCOMPARE(box->editor()->selectedText(), QStringLiteral("12"));
        text->removeSelection(0);
        QCOMPARE(text->selectionCount(), 0);
        text->setCursorPosition(3);
        QCOMPARE(text->cursorPosition(), 3);
        QCOMPARE(text->text(1, 4), QStringLiteral("234"));
        QVERIFY(text->characterRect(0).isValid());
        QVERIFY(text->characterRect(1).left() > text->characterRect(0).left());
        boxInterface->editableTextInterface()->deleteText(0, 2);
        QCOMPARE(box->text(), QStringLiteral("345"));
    }

    void tabLandsOnTheNumberBoxItself()
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control("numOpCount"));
        QVERIFY(accessible("numOpCount")->state().focused);
        QCOMPARE(QAccessible::queryAccessibleInterface(form_.get())->focusChild()->object(), control("numOpCount"));
    }

    void listItemsFollowTheirLines()
    {
        addTask(QStringLiteral("Первая"), 5, 1);
        addTask(QStringLiteral("Вторая"), 5, 1);
        addTask(QStringLiteral("Третья"), 5, 1);
        QAccessibleInterface* list = accessible("listTasks");
        QCOMPARE(list->childCount(), 3);
        QCOMPARE(list->child(0)->role(), QAccessible::ListItem);
        QCOMPARE(list->child(2)->text(QAccessible::Name), QStringLiteral("Третья"));

        clickLine(1);
        QVERIFY(list->child(1)->state().selected);
        QVERIFY(list->child(1)->state().focused);
        QVERIFY(!list->child(0)->state().selected);
        QCOMPARE(list->focusChild(), list->child(1));

        QAccessibleInterface* third = list->child(2);
        click("btnStopTask");
        QCOMPARE(list->childCount(), 2);
        QCOMPARE(list->child(1), third);
        QCOMPARE(third->text(QAccessible::Name), QStringLiteral("Третья"));
        QCOMPARE(list->indexOfChild(third), 1);
    }

    void aLineLongerThanTheBoxReadsWhole()
    {
        const QString name = QStringLiteral("Очень длинное имя задачи, которое не помещается в список целиком");
        addTask(name, 5, 1);
        QCOMPARE(accessible("listTasks")->child(0)->text(QAccessible::Name), name);
        auto* list = control<TListBox>("listTasks");
        const QPoint onLine = list->lineRect(0).center();
        QHelpEvent hover(QEvent::ToolTip, onLine, list->viewport()->mapToGlobal(onLine));
        QApplication::sendEvent(list->viewport(), &hover);
        QCOMPARE(QToolTip::text(), name);
    }

    void gridIsTheLogAsATable()
    {
        addTask(QStringLiteral("A"), 3, 10);
        addTask(QStringLiteral("B"), 2, 20);
        click("btnname");
        form_->dispatch([this] { form_->tickerTimer(4); });

        QAccessibleInterface* grid = accessible("StringGrid1");
        QAccessibleTableInterface* table = grid->tableInterface();
        QVERIFY(table);
        const TStatusLog& log = scheduler().log();
        QCOMPARE(table->rowCount(), log.rowCount());
        QCOMPARE(table->columnCount(), 4);
        QCOMPARE(grid->childCount(), 4 * log.rowCount());
        for (int column = 0; column < 4; ++column)
            QCOMPARE(table->cellAt(log.rowCount() - 1, column)->text(QAccessible::Name),
                QString::fromStdString(log.cell(column, log.rowCount() - 1)));
        QCOMPARE(table->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("Приоритет"));
        QCOMPARE(table->cellAt(0, 1)->role(), QAccessible::Cell);
        QVERIFY(!table->cellAt(log.rowCount(), 0));

        QAccessibleTableCellInterface* cell = table->cellAt(3, 2)->tableCellInterface();
        QCOMPARE(cell->rowIndex(), 3);
        QCOMPARE(cell->columnIndex(), 2);
        QCOMPARE(cell->rowHeaderCells(), QList<QAccessibleInterface*> {table->cellAt(3, 0)});
        QCOMPARE(cell->columnHeaderCells(), QList<QAccessibleInterface*> {table->cellAt(0, 2)});
        QCOMPARE(cell->columnHeaderCells().front()->text(QAccessible::Name), QStringLiteral("Статус"));
        // Row 0 stays a row of the table; its cells answer for their columns.
        QCOMPARE(table->cellAt(0, 3)->tableCellInterface()->columnHeaderCells(),
            QList<QAccessibleInterface*> {table->cellAt(0, 3)});
        QCOMPARE(grid->indexOfChild(table->cellAt(3, 2)), 3 * 4 + 2);
        QCOMPARE(grid->child(3 * 4 + 2), table->cellAt(3, 2));
    }

    void aCellOfAFullLogReadsAsItPaints()
    {
        fillLogTo(TStatusLog::capacity);
        QAccessibleTableInterface* table = accessible("StringGrid1")->tableInterface();
        QCOMPARE(table->rowCount(), TStatusLog::capacity);
        QCOMPARE(table->cellAt(TStatusLog::capacity - 1, 0)->text(QAccessible::Name), QStringLiteral("filler"));
        QCOMPARE(table->cellAt(TStatusLog::capacity - 1, 2)->text(QAccessible::Name), QStringLiteral("Готов"));
        // As painted: the header row is in view, the last row is not, until scrolled to.
        QVERIFY(!table->cellAt(0, 1)->state().invisible);
        QVERIFY(table->cellAt(0, 1)->rect().isValid());
        QVERIFY(table->cellAt(TStatusLog::capacity - 1, 1)->state().invisible);
        QVERIFY(!table->cellAt(TStatusLog::capacity - 1, 1)->rect().isValid());
        auto* grid = control<TStringGrid>("StringGrid1");
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QVERIFY(!table->cellAt(TStatusLog::capacity - 1, 1)->state().invisible);
        QVERIFY(table->cellAt(0, 1)->state().invisible);
    }

    // A screen reader's request for the focus scrolls the cell into view.
    void aCellAskedForTheFocusIsShownAndCurrent()
    {
        fillLogTo(200);
        QAccessibleInterface* cell = accessible("StringGrid1")->tableInterface()->cellAt(180, 3);
        QVERIFY(cell->state().invisible);
        QVERIFY(cell->actionInterface());
        cell->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        QVERIFY(!cell->state().invisible);
        QVERIFY(cell->state().focused);
        QVERIFY(control<TStringGrid>("StringGrid1")
                    ->viewport()
                    ->rect()
                    .contains(cell->rect().translated(
                        -control<TStringGrid>("StringGrid1")->viewport()->mapToGlobal(QPoint(0, 0)))));
    }

    void gridCurrentCellIsTheFocusedChild()
    {
        addTask(QStringLiteral("A"), 3, 10);
        click("btnname");
        form_->dispatch([this] { form_->tickerTimer(3); });
        auto* grid = control<TStringGrid>("StringGrid1");
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Right);
        QAccessibleInterface* focused = accessible("StringGrid1")->focusChild();
        QVERIFY(focused);
        QVERIFY(focused->state().focused);
        QVERIFY(focused->state().selected);
        QCOMPARE(focused->tableCellInterface()->rowIndex(), 1);
        QCOMPARE(focused->tableCellInterface()->columnIndex(), 2);
        QCOMPARE(focused->text(QAccessible::Name), QStringLiteral("Выполняется"));
    }

    void clippedCellShowsItsWholeTextInATooltip()
    {
        auto* grid = control<TStringGrid>("StringGrid1");
        const QPoint inColumn1 = grid->cellRect(1, 0).center();
        QHelpEvent hover(QEvent::ToolTip, inColumn1, grid->viewport()->mapToGlobal(inColumn1));
        QApplication::sendEvent(grid->viewport(), &hover);
        QCOMPARE(QToolTip::text(), QStringLiteral("Приоритет"));
    }

    void theRunningTaskNameReadsWhole()
    {
        const QString name = QString(600, u'Ж');
        addTask(name, 3, 10);
        click("btnname");
        tick();
        QCOMPARE(QAccessible::queryAccessibleInterface(control("lbName"))->text(QAccessible::Name), name);
    }

    // Events, as Qt's own views and boxes send them.

    void listAnnouncesAddedSelectedAndRemovedLines()
    {
        SKIP_WITHOUT_EVENTS();
        addTask(QStringLiteral("Первая"), 5, 1);
        addTask(QStringLiteral("Вторая"), 5, 1);
        QCOMPARE(countOf(QAccessible::TableModelChanged, QStringLiteral("listTasks")), 2);
        QCOMPARE(lastOf(QAccessible::TableModelChanged, QStringLiteral("listTasks"))->firstRow, 1);
        clickLine(1);
        QCOMPARE(lastOf(QAccessible::Selection, QStringLiteral("listTasks"))->child, 1);
        QCOMPARE(lastOf(QAccessible::Focus, QStringLiteral("listTasks"))->child, 1);
        click("btnStopTask");
        const TSeenEvent* removed = lastOf(QAccessible::TableModelChanged, QStringLiteral("listTasks"));
        QCOMPARE(removed->firstRow, 1);
        QCOMPARE(removed->lastRow, 1);
    }

    void gridAnnouncesTheRowsOfARefreshOnce()
    {
        SKIP_WITHOUT_EVENTS();
        addTask(QStringLiteral("A"), 3, 10);
        addTask(QStringLiteral("B"), 2, 20);
        click("btnname");
        seenEvents.clear();
        form_->dispatch([this] { form_->tickerTimer(4); });
        QCOMPARE(countOf(QAccessible::TableModelChanged, QStringLiteral("StringGrid1")), 1);
        const TSeenEvent* inserted = lastOf(QAccessible::TableModelChanged, QStringLiteral("StringGrid1"));
        QCOMPARE(inserted->firstRow, 1);
        QCOMPARE(inserted->lastRow, scheduler().log().rowCount() - 1);
    }

    void gridAnnouncesTheCurrentCellWhenItMoves()
    {
        SKIP_WITHOUT_EVENTS();
        addTask(QStringLiteral("A"), 3, 10);
        click("btnname");
        form_->dispatch([this] { form_->tickerTimer(3); });
        auto* grid = control<TStringGrid>("StringGrid1");
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(lastOf(QAccessible::Focus, QStringLiteral("StringGrid1"))->child, 1 * 4 + 1);
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(lastOf(QAccessible::Focus, QStringLiteral("StringGrid1"))->child, 1 * 4 + 2);
    }

    // Ctrl+End lands on the last row's last cell, from any column, and it is
    // the last focus the grid tells, read whole.
    void gridCtrlEndFocusesTheLastCellWhole_data()
    {
        QTest::addColumn<int>("rightPresses");
        QTest::newRow("from the priority column") << 0;
        QTest::newRow("from the status column") << 1;
        QTest::newRow("from the last column") << 2;
    }
    void gridCtrlEndFocusesTheLastCellWhole()
    {
        SKIP_WITHOUT_EVENTS();
        fillLogTo(200);
        auto* grid = control<TStringGrid>("StringGrid1");
        grid->setFocus();
        QFETCH(int, rightPresses);
        for (int press = 0; press < rightPresses; ++press)
            QTest::keyClick(grid, Qt::Key_Right);
        seenEvents.clear();
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        const int lastRow = scheduler().log().rowCount() - 1;
        QAccessibleInterface* focused = accessible("StringGrid1")->focusChild();
        QVERIFY(focused);
        QCOMPARE(focused->tableCellInterface()->rowIndex(), lastRow);
        QCOMPARE(focused->tableCellInterface()->columnIndex(), 3);
        QCOMPARE(focused->text(QAccessible::Name), QString::fromStdString(scheduler().log().cell(3, lastRow)));
        QVERIFY(!focused->state().invisible);
        QVERIFY(!seenEvents.empty());
        QCOMPARE(seenEvents.back().type, QAccessible::Focus);
        QCOMPARE(seenEvents.back().child, lastRow * 4 + 3);
    }

    // Coming into the list, the focus lands on its selected line (or its
    // first), told after the list itself, so that the line is what is read.
    void enteringTheListFocusesItsSelectedLine_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("focusedLine");
        QTest::newRow("the second line selected") << 1 << 1;
        QTest::newRow("nothing selected") << -1 << 0;
    }
    void enteringTheListFocusesItsSelectedLine()
    {
        SKIP_WITHOUT_EVENTS();
        QFETCH(int, selected);
        QFETCH(int, focusedLine);
        addTask(QStringLiteral("Первая"), 5, 1);
        addTask(QStringLiteral("Вторая"), 5, 2);
        auto* list = control<TListBox>("listTasks");
        list->setSelectedIndex(selected);
        control("StringGrid1")->setFocus();
        seenEvents.clear();
        list->setFocus();
        const auto lineTold = [&] {
            const auto lastFocus = std::find_if(seenEvents.rbegin(), seenEvents.rend(),
                [](const TSeenEvent& seen) { return seen.type == QAccessible::Focus; });
            return lastFocus != seenEvents.rend() && lastFocus->objectName == QLatin1String("listTasks")
                && lastFocus->child == focusedLine;
        };
        QVERIFY(QTest::qWaitFor(lineTold));
        QAccessibleInterface* line = accessible("listTasks")->child(focusedLine);
        QCOMPARE(accessible("listTasks")->focusChild(), line);
        QVERIFY(line->state().focused);
        QVERIFY(line->text(QAccessible::Name).contains(focusedLine == 1 ? u"Вторая" : u"Первая"));
    }

    void numberBoxAnnouncesValueChangesAndTabFocus()
    {
        SKIP_WITHOUT_EVENTS();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(lastOf(QAccessible::Focus, QStringLiteral("numOpCount")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QVERIFY(lastOf(QAccessible::ValueChanged, QStringLiteral("numOpCount")));
        accessible("numTasksCurrent")->valueInterface()->setCurrentValue(999);
        QCOMPARE(countOf(QAccessible::ValueChanged, QStringLiteral("numTasksCurrent")), 0);
    }

    // The run changes the read-only boxes at every tick: a focused one tells
    // the first change at once and the rest later, an unfocused one nothing.
    void readOnlyBoxTellsItsChangesOnlyWhileFocusedAndSeldom()
    {
        SKIP_WITHOUT_EVENTS();
        addTask(QStringLiteral("A"), 50, 10);
        click("btnname");
        tick();
        seenEvents.clear();
        for (int i = 0; i < 5; ++i)
            tick();
        QCOMPARE(countOf(QAccessible::ValueChanged, QStringLiteral("numTasksCurrent")), 0);
        number("numTasksCurrent")->setFocus();
        seenEvents.clear();
        for (int i = 0; i < 5; ++i)
            tick();
        QCOMPARE(countOf(QAccessible::ValueChanged, QStringLiteral("numTasksCurrent")), 1);
        QCOMPARE(countOf(QAccessible::ValueChanged, QStringLiteral("numPriorityDoing")), 0);
    }

    // A new task at every other tick: the running task's whole name is
    // renewed at most twice a second, to the newest.
    void theRunningTaskNameIsToldSeldomAndEndsNewest()
    {
        SKIP_WITHOUT_EVENTS();
        for (const char* name : {"A", "B", "C", "D", "E"})
            addTask(QString::fromUtf8(name), 1, 10);
        click("btnname");
        seenEvents.clear();
        tick(9);
        QCOMPARE(scheduler().shownName(), std::string("E"));
        QCOMPARE(countOf(QAccessible::NameChanged, QStringLiteral("lbName")), 1);
        QTRY_COMPARE_WITH_TIMEOUT(control<QLabel>("lbName")->accessibleName(), QStringLiteral("E"), 2000);
        QCOMPARE(countOf(QAccessible::NameChanged, QStringLiteral("lbName")), 2);
    }

    void theRunAnnouncesItsChoicesAsANotification()
    {
        SKIP_WITHOUT_EVENTS();
        addTask(QStringLiteral("A"), 3, 10);
        QCOMPARE(countOf(QAccessible::ObjectShow, QStringLiteral("announcement")), 1);
        click("btnname");
        const auto shown = [this] {
            return QAccessible::queryAccessibleInterface(form_->findChild<QWidget*>(QStringLiteral("announcement")))
                ->text(QAccessible::Name);
        };
        QCOMPARE(shown(), QStringLiteral("Задача «A» добавлена"));
        // The start waits for its turn behind the confirmation of the add.
        QTRY_COMPARE_WITH_TIMEOUT(shown(), QStringLiteral("Моделирование запущено"), 2000);
        QCOMPARE(countOf(QAccessible::ObjectShow, QStringLiteral("announcement")), 2);
    }

    void theRunningTaskNameIsAnnounced()
    {
        SKIP_WITHOUT_EVENTS();
        addTask(QStringLiteral("A"), 3, 10);
        click("btnname");
        seenEvents.clear();
        tick();
        QCOMPARE(countOf(QAccessible::NameChanged, QStringLiteral("lbName")), 1);
    }

    // A cell tells its focus and its selection when the user moves to it,
    // never because the run changed: a run at 1 ms ticks, with a view of
    // cells focused on one of them, tells no cell of that view, so that a
    // screen reader hears the run through the throttled announcements only.
    void aRunAtOneMillisecondTellsNoCell_data()
    {
        QTest::addColumn<QString>("view");
        QTest::newRow("the grid") << QStringLiteral("StringGrid1");
        QTest::newRow("the list") << QStringLiteral("listTasks");
        QTest::newRow("the log view") << QStringLiteral("logView");
        QTest::newRow("the timeline") << QStringLiteral("timelineView");
    }
    void aRunAtOneMillisecondTellsNoCell()
    {
        SKIP_WITHOUT_EVENTS();
        QFETCH(QString, view);
        for (const char* name : {"A", "B", "C"})
            addTask(QString::fromUtf8(name), 1000000, 10);
        typeInto("numInterval", QStringLiteral("1"));
        tick(3);
        clickLine(1);
        QWidget* window = form_.get();
        if (!window->findChild<QWidget*>(view)) {
            form_->showAnalysis();
            window = form_->analysisWindow();
        }
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto* focused = window->findChild<QWidget*>(view);
        QVERIFY(focused);
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key_Down);
        // Settled once the view's own focus is told (when its window is
        // really active) and what it tells after its own focus has run.
        QVERIFY(QTest::qWaitFor([&] {
            QCoreApplication::sendPostedEvents();
            return cellEventsOf(view, true) > 0 && ownFocusTold(view);
        }));
        seenEvents.clear();
        form_->dispatch([this] { form_->btnStartClick(); });
        QVERIFY(QTest::qWaitFor([this] { return form_->statistics().ticks() >= 2000; }, 60000));
        form_->dispatch([this] { form_->btnStopClick(); });
        QVERIFY(focused->hasFocus());
        QVERIFY2(countOf(QAccessible::TableModelChanged, QStringLiteral("StringGrid1")) > 0, "the run told nothing");
        QCOMPARE(cellEventsOf(view), 0);
    }
};

QTEST_MAIN(TAccessibilityTest)
#include "accessibility_test.moc"

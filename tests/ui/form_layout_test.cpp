/*
 * Pins down the window as it first opens, from size, fonts and geometry to captions, ranges and
 * starting values, and then how Tab moves through it. The _data slots hold tables of expected
 * values and their partner slots look up each named widget and compare. A name in a table is the
 * key given to findChild, so it must equal the widget's objectName. The expected values are
 * literals, so a deliberate change to the layout has to be made here too.
 */
#include "formfixture.h"

#include <QFrame>
#include <QStyle>

namespace {
// Focus can sit on a child widget inside a TSpinEdit, so the name reported is then that of the
// spin box around it. With no focus at all the result is an empty string, which matches no control
// name in the tests.
QString focusedControl()
{
    QWidget* focused = QApplication::focusWidget();
    if (focused && qobject_cast<TSpinEdit*>(focused->parentWidget()))
        focused = focused->parentWidget();
    return focused ? focused->objectName() : QString();
}

// The room a control's caption needs, without the focus frame's padding.
int captionWidth(const QWidget* widget)
{
    const auto* check = qobject_cast<const QCheckBox*>(widget);
    // Labels and push buttons are measured by their size hint; only check boxes need the sum
    // below.
    if (!check)
        return widget->sizeHint().width();
    // Indicator, gap and text are added up from the active style and font, so the result changes
    // with either of them.
    const QStyle* style = check->style();
    return style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, check)
        + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, check)
        + check->fontMetrics().horizontalAdvance(check->text());
}
} // namespace

class TFormLayoutTest : public TFormFixture {
    Q_OBJECT
private slots:
    void window()
    {
        QCOMPARE(form_->objectName(), QStringLiteral("Form1"));
        QCOMPARE(form_->windowTitle(), QStringLiteral("Планировщик заданий"));
        QCOMPARE(form_->size(), QSize(625, 367));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(form_->minimumSize(), form_->maximumSize());
        QCOMPARE(form_->pos(), QPoint(280, 176));
        const Qt::WindowFlags flags = form_->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QCOMPARE(form_->palette().color(QPalette::Window), form_->palette().color(QPalette::Button));
        // The check box metrics in captionWidth come from the application style, so the caption
        // checks hold for this style.
        QCOMPARE(QApplication::style()->name(), QStringLiteral("windows"));
    }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("parentName");
        QTest::addColumn<QRect>("geometry");
        // Rectangles are x, y, width and height inside the parent. Panel2 ends at 184 + 273 = 457
        // while Panel3 starts at 416, so the two share a strip 41 pixels wide. The list and the
        // grid end at 184 + 8 + 217 = 409 and stay clear of it.
        const struct {
            const char* name;
            const char* className;
            const char* parent;
            QRect geometry;
        } rows[] = {
            {"Panel1", "QFrame", "Form1", {0, 8, 185, 353}},
            {"Panel2", "QFrame", "Form1", {184, 9, 273, 352}},
            {"Panel3", "QFrame", "Form1", {416, 17, 209, 352}},
            {"txtName", "QLineEdit", "Panel1", {40, 40, 121, 21}},
            {"numOpCount", "TSpinEdit", "Panel1", {96, 72, 65, 22}},
            {"numPriority", "TSpinEdit", "Panel1", {96, 96, 65, 22}},
            {"btnAddTask", "TButton", "Panel1", {8, 128, 153, 25}},
            {"btnPauseTask", "TButton", "Panel1", {8, 160, 153, 25}},
            {"btnStopTask", "TButton", "Panel1", {8, 192, 153, 25}},
            {"btnname", "TButton", "Panel1", {8, 224, 153, 25}},
            {"btnStop", "TButton", "Panel1", {8, 256, 153, 25}},
            {"numInterval", "TSpinEdit", "Panel1", {8, 312, 145, 22}},
            {"listTasks", "TListBox", "Panel2", {8, 32, 217, 153}},
            {"StringGrid1", "TStringGrid", "Panel2", {8, 224, 217, 120}},
            {"numPriorityDoing", "TSpinEdit", "Panel3", {112, 64, 65, 22}},
            {"numTasksCurrent", "TSpinEdit", "Panel3", {112, 96, 65, 22}},
            {"txtNameEdit", "QLineEdit", "Panel3", {40, 176, 137, 21}},
            {"numPriorityEdit", "TSpinEdit", "Panel3", {112, 208, 65, 22}},
            {"numWorkEdit", "TSpinEdit", "Panel3", {112, 240, 65, 22}},
            {"chkBlock", "QCheckBox", "Panel3", {16, 264, 97, 17}},
            {"btnSave", "TButton", "Panel3", {16, 288, 161, 25}},
        };
        for (const auto& row : rows)
            QTest::newRow(row.name) << QString::fromUtf8(row.name) << QString::fromUtf8(row.className)
                                    << QString::fromUtf8(row.parent) << row.geometry;
    }
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QString, parentName);
        QFETCH(QRect, geometry);
        QWidget* widget = form_->findChild<QWidget*>(name);
        // QVERIFY leaves the slot when it fails, so a missing control ends this row here and is
        // not dereferenced below.
        QVERIFY(widget);
        // The meta-object gives the exact class, not a base. A subclass without Q_OBJECT would
        // report its base's name and fail.
        QCOMPARE(QString::fromUtf8(widget->metaObject()->className()), className);
        QCOMPARE(widget->parentWidget()->objectName(), parentName);
        QCOMPARE(widget->geometry(), geometry);
        QVERIFY(widget->isVisible());
        // Panels only group other controls, so they are let off having an accessible name.
        if (!name.startsWith(QStringLiteral("Panel")))
            QVERIFY(!widget->accessibleName().isEmpty());
        // The proxy is the widget that really gets the focus, so assistive tools read its name; it
        // has to match the name of the control around it.
        if (QWidget* proxy = widget->focusProxy())
            QCOMPARE(proxy->accessibleName(), widget->accessibleName());
    }

    // The layout is measured for Liberation Sans, which the package depends on.
    void theFaceIsTheOneTheLayoutIsMeasuredFor()
    {
        // QFontInfo tells which font was really matched, whereas QFont would repeat the family
        // asked for even if another one had been substituted.
        QCOMPARE(QFontInfo(formFont()).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(QFontInfo(headingFont()).family(), QStringLiteral("Liberation Sans"));
    }

    void captionsAndLabels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<int>("pixelSize");
        // Positions count from the parent's corner, which is how Label1, Label7 and Label11 can
        // all stand at {8, 8}. Headings are 13 pixels high, the rest 11.
        const struct {
            const char* name;
            const char* caption;
            QPoint position;
            int pixelSize;
        } rows[] = {
            {"Label1", "Запуск новой задачи:", {8, 8}, 13},
            {"Label2", "Имя:", {8, 48}, 11},
            {"Label3", "Число действий: ", {8, 72}, 11},
            {"Label4", "Приоритет:", {32, 96}, 11},
            {"Label9", "Длительность действия, мс:", {8, 296}, 11},
            {"Label7", "Список запущенных задач:", {8, 8}, 13},
            {"Label11", "Процесс выполнения:", {8, 8}, 13},
            {"Label12", "Выполняется:", {8, 48}, 11},
            {"lbName", "", {104, 48}, 11},
            {"Label13", "Приоритет: ", {48, 64}, 11},
            {"Label14", "Осталось действий:", {8, 96}, 11},
            {"Label10", "Правка:", {8, 152}, 13},
            {"Label15", "Имя:", {8, 176}, 11},
            {"Label16", "Приоритет: ", {40, 208}, 11},
            {"Label17", "Число действий:", {16, 240}, 11},
            {"btnAddTask", "Добавить задачу", {8, 128}, 11},
            {"btnPauseTask", "Прервать задачу", {8, 160}, 11},
            {"btnStopTask", "Снять задачу", {8, 192}, 11},
            {"btnname", "Запуск моделирования", {8, 224}, 11},
            {"btnStop", "Остановка моделирования", {8, 256}, 11},
            {"btnSave", "Сохранить изменения", {16, 288}, 11},
            {"chkBlock", "Заблокировано", {16, 264}, 11},
        };
        // The Cyrillic captions are plain char literals, so they are decoded as UTF-8 explicitly;
        // the source must be compiled with that encoding.
        for (const auto& row : rows)
            QTest::newRow(row.name) << QString::fromUtf8(row.name) << QString::fromUtf8(row.caption) << row.position
                                    << row.pixelSize;
    }
    void captionsAndLabels()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QPoint, position);
        QFETCH(int, pixelSize);
        QWidget* widget = form_->findChild<QWidget*>(name);
        QVERIFY(widget);
        // A row may name only a QLabel or a QAbstractButton, as these are the two kinds whose
        // caption is read here.
        if (auto* label = qobject_cast<QLabel*>(widget))
            QCOMPARE(label->text(), caption);
        else
            QCOMPARE(qobject_cast<QAbstractButton*>(widget)->text(), caption);
        QCOMPARE(widget->pos(), position);
        // pixelSize gives -1 for a font set in points, so the form has to set its fonts in pixels.
        QCOMPARE(widget->font().pixelSize(), pixelSize);
        QVERIFY2(captionWidth(widget) <= widget->width(), "caption cut off");
    }

    // Each pair is a label and the box to its right. Both must lie in the same parent, because
    // their x values are compared directly.
    void labelsDoNotRunIntoTheirBoxes_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("box");
        QTest::newRow("Label2") << QStringLiteral("Label2") << QStringLiteral("txtName");
        QTest::newRow("Label3") << QStringLiteral("Label3") << QStringLiteral("numOpCount");
        QTest::newRow("Label4") << QStringLiteral("Label4") << QStringLiteral("numPriority");
        QTest::newRow("Label13") << QStringLiteral("Label13") << QStringLiteral("numPriorityDoing");
        QTest::newRow("Label14") << QStringLiteral("Label14") << QStringLiteral("numTasksCurrent");
        QTest::newRow("Label15") << QStringLiteral("Label15") << QStringLiteral("txtNameEdit");
        QTest::newRow("Label16") << QStringLiteral("Label16") << QStringLiteral("numPriorityEdit");
        QTest::newRow("Label17") << QStringLiteral("Label17") << QStringLiteral("numWorkEdit");
    }
    void labelsDoNotRunIntoTheirBoxes()
    {
        QFETCH(QString, label);
        QFETCH(QString, box);
        auto* text = form_->findChild<QLabel*>(label);
        // Measures the end of the drawn text, not of the label widget, which may be wider.
        // Trailing blanks, as in Label3's caption, are trimmed because they may reach under the
        // box unseen. Label3 starts at 8 and its box at 96, so its text has 88 pixels.
        const int textRight = text->x() + text->fontMetrics().horizontalAdvance(text->text().trimmed());
        QVERIFY2(textRight <= form_->findChild<QWidget*>(box)->x(), qPrintable(label));
    }

    void panel3LiesAbovePanel2()
    {
        const QObjectList& children = form_->children();
        // Qt stacks sibling widgets in the order of the children list, later ones on top.
        QVERIFY(children.indexOf(control("Panel3")) > children.indexOf(control("Panel2")));
        // (260, 100) in Panel2 is (444, 109) in the form and (28, 92) in Panel3. childAt goes down
        // to the innermost widget, so the point must also miss Panel3's own labels and boxes;
        // moving one of them there would break the check.
        const QPoint overlap = control("Panel2")->mapTo(form_.get(), QPoint(260, 100));
        QCOMPARE(form_->childAt(overlap)->objectName(), QStringLiteral("Panel3"));
    }

    void initialState()
    {
        QCOMPARE(focusedControl(), QStringLiteral("txtName"));
        QCOMPARE(control<QLineEdit>("txtName")->text(), QString());
        QCOMPARE(number("numOpCount")->text(), QStringLiteral("100"));
        QCOMPARE(number("numPriority")->text(), QStringLiteral("100"));
        QCOMPARE(number("numInterval")->text(), QStringLiteral("1000"));
        QCOMPARE(number("numPriorityDoing")->text(), QStringLiteral("0"));
        QCOMPARE(number("numTasksCurrent")->text(), QStringLiteral("0"));
        QCOMPARE(number("numPriorityEdit")->text(), QStringLiteral("0"));
        QCOMPARE(number("numWorkEdit")->text(), QStringLiteral("0"));
        QVERIFY(number("numPriorityDoing")->isReadOnly());
        QVERIFY(number("numTasksCurrent")->isReadOnly());
        QVERIFY(!control<QCheckBox>("chkBlock")->isChecked());
        QCOMPARE(control<QLabel>("lbName")->text(), QString());
        QCOMPARE(listLines(), QStringList());
        // The one row is the header; logged rows start at row 1.
        QCOMPARE(control<TStringGrid>("StringGrid1")->rowCount(), 1);
        QCOMPARE(gridRow(0), QStringLiteral("Имя|Приоритет|Статус"));
        // cellText takes the column first, so (3, 0) is the fourth heading, which the three joined
        // by gridRow leave out.
        QCOMPARE(control<TStringGrid>("StringGrid1")->cellText(3, 0), QStringLiteral("Время"));
        QVERIFY(!form_->ticker().enabled());
        // The ticker already holds the interval shown in numInterval although it is not enabled
        // yet.
        QCOMPARE(form_->ticker().interval(), 1000u);
    }

    // Only the upper limits differ, so the table leaves out the lower one, which is 0 for each
    // box. Priorities end at 1000, action counts and the interval at 1000000.
    void ranges_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("maximum");
        QTest::newRow("numOpCount") << QStringLiteral("numOpCount") << 1000000;
        QTest::newRow("numPriority") << QStringLiteral("numPriority") << 1000;
        QTest::newRow("numInterval") << QStringLiteral("numInterval") << 1000000;
        QTest::newRow("numPriorityDoing") << QStringLiteral("numPriorityDoing") << 1000;
        QTest::newRow("numTasksCurrent") << QStringLiteral("numTasksCurrent") << 1000000;
        QTest::newRow("numPriorityEdit") << QStringLiteral("numPriorityEdit") << 1000;
        QTest::newRow("numWorkEdit") << QStringLiteral("numWorkEdit") << 1000000;
    }
    void ranges()
    {
        QFETCH(QString, name);
        QFETCH(int, maximum);
        auto* box = form_->findChild<TSpinEdit*>(name);
        QCOMPARE(box->minimum(), 0);
        QCOMPARE(box->maximum(), maximum);
    }

    void tabVisitsTheControlsInOrder()
    {
        // The order starts after txtName, which has the focus at first, and ends when Tab comes
        // round to it again. It is not simply top to bottom: numTasksCurrent comes before
        // numPriorityDoing above it, and btnSave before chkBlock. The read-only boxes are tab
        // stops too.
        const QStringList order
            = {QStringLiteral("numOpCount"), QStringLiteral("numPriority"), QStringLiteral("btnAddTask"),
                QStringLiteral("btnPauseTask"), QStringLiteral("btnStopTask"), QStringLiteral("btnname"),
                QStringLiteral("btnStop"), QStringLiteral("numInterval"), QStringLiteral("listTasks"),
                QStringLiteral("StringGrid1"), QStringLiteral("numTasksCurrent"), QStringLiteral("numPriorityDoing"),
                QStringLiteral("txtNameEdit"), QStringLiteral("numPriorityEdit"), QStringLiteral("numWorkEdit"),
                QStringLiteral("btnSave"), QStringLiteral("chkBlock"), QStringLiteral("txtName")};
        QStringList visited;
        for (qsizetype step = 0; step < order.size(); ++step) {
            // The focus widget is asked for anew at each step, since the key must go to the
            // control that the last Tab reached.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << focusedControl();
        }
        QCOMPARE(visited, order);
    }

    void tabSelectsTheWholeText()
    {
        // setText leaves nothing selected, so the selection found at the end must come from
        // returning with the keyboard.
        control<QLineEdit>("txtName")->setText(QStringLiteral("abc"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(control<QLineEdit>("txtName")->selectedText(), QStringLiteral("abc"));
    }

    void noLengthLimitOnTextFields()
    {
        // QLineEdit stops at 32767 characters unless told otherwise, which would cut the name of
        // 1048576 characters used in the input tests.
        QCOMPARE(control<QLineEdit>("txtName")->maxLength(), std::numeric_limits<int>::max());
        QCOMPARE(control<QLineEdit>("txtNameEdit")->maxLength(), std::numeric_limits<int>::max());
    }
};

QTEST_MAIN(TFormLayoutTest)
#include "form_layout_test.moc"

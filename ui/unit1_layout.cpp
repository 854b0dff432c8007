// The window's layout: every control made, named, placed and stored in one
// step, panel by panel, at the designed places (96 pixels per inch).
#include "unit1.h"

#include "button.h"
#include "commandlimits.h"
#include "formstyle.h"
#include "listbox.h"
#include "longtextpainter.h"
#include "spinedit.h"
#include "stringgrid.h"
#include "ticker.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include <limits>

namespace {

// A number box's range and its value in the layout.
struct TBoxPlace {
    TRange range;
    int value;
};

template <class Control> Control* named(Control* control, const char* name, const QRect& geometry)
{
    control->setObjectName(QString::fromUtf8(name));
    control->setGeometry(geometry);
    return control;
}

QFrame* panel(QWidget* form, const char* name, const QRect& geometry)
{
    auto* frame = named(new QFrame(form), name, geometry);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(1);
    frame->setFocusPolicy(Qt::NoFocus);
    frame->setAutoFillBackground(true);
    return frame;
}

// Labels size themselves to their text on one line.
QLabel* label(QWidget* panel, const char* name, QPoint position, const char* text, const QFont& font = formFont())
{
    auto* label = new QLabel(QString::fromUtf8(text), panel);
    label->setObjectName(QString::fromUtf8(name));
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setAccessibleName(label->text().trimmed());
    label->move(position);
    label->adjustSize();
    return label;
}

QLabel* heading(QWidget* panel, const char* name, QPoint position, const char* text)
{
    return label(panel, name, position, text, headingFont());
}

// A field is named for assistive technology after the label beside it.
QLineEdit* edit(QWidget* panel, const char* name, const QRect& geometry, const char* labelText)
{
    auto* edit = named(new QLineEdit(panel), name, geometry);
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setAccessibleName(QString::fromUtf8(labelText));
    static TLongTextPainter* const longTexts = new TLongTextPainter(qApp);
    longTexts->watch(edit);
    return edit;
}

TSpinEdit* number(QWidget* panel, const char* name, const QRect& geometry, const char* labelText, TBoxPlace box,
    bool readOnly = false)
{
    auto* number = named(new TSpinEdit(box.range.minimum, box.range.maximum, box.value, panel), name, geometry);
    number->setReadOnly(readOnly);
    number->setAccessibleName(QString::fromUtf8(labelText));
    number->editor()->setAccessibleName(number->accessibleName());
    return number;
}

TButton* button(QWidget* panel, const char* name, const QRect& geometry, const char* caption)
{
    auto* button = named(new TButton(QString::fromUtf8(caption), panel), name, geometry);
    button->setAccessibleName(button->text());
    return button;
}

QCheckBox* check(QWidget* panel, const char* name, const QRect& geometry, const char* caption)
{
    auto* check = named(new QCheckBox(QString::fromUtf8(caption), panel), name, geometry);
    check->setAccessibleName(check->text());
    return check;
}

} // namespace

void TForm1::createControls()
{
    setFont(formFont());
    setAutoFillBackground(true);
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);

    createPanel1(panel(this, "Panel1", {0, 8, 185, 353}));
    createPanel2(panel(this, "Panel2", {184, 9, 273, 352}));
    // Panel3 overlaps the right edge of Panel2 and lies above it.
    createPanel3(panel(this, "Panel3", {416, 17, 209, 352}));
    ticker_ = new TTicker(this);
}

void TForm1::createPanel1(QWidget* panel)
{
    heading(panel, "Label1", {8, 8}, "Запуск новой задачи:");
    label(panel, "Label2", {8, 48}, "Имя:");
    txtName = edit(panel, "txtName", {40, 40, 121, 21}, "Имя:");
    label(panel, "Label3", {8, 72}, "Число действий: ");
    numOpCount = number(panel, "numOpCount", {96, 72, 65, 22}, "Число действий:", {boxRange::actions, 100});
    label(panel, "Label4", {32, 96}, "Приоритет:");
    numPriority = number(panel, "numPriority", {96, 96, 65, 22}, "Приоритет:", {boxRange::priority, 100});
    btnAddTask = button(panel, "btnAddTask", {8, 128, 153, 25}, "Добавить задачу");
    btnPauseTask = button(panel, "btnPauseTask", {8, 160, 153, 25}, "Прервать задачу");
    btnStopTask = button(panel, "btnStopTask", {8, 192, 153, 25}, "Снять задачу");
    btnname = button(panel, "btnname", {8, 224, 153, 25}, "Запуск моделирования");
    btnStop = button(panel, "btnStop", {8, 256, 153, 25}, "Остановка моделирования");
    label(panel, "Label9", {8, 296}, "Длительность действия, мс:");
    numInterval
        = number(panel, "numInterval", {8, 312, 145, 22}, "Длительность действия, мс:", {boxRange::interval, 1000});
}

void TForm1::createPanel2(QWidget* panel)
{
    heading(panel, "Label7", {8, 8}, "Список запущенных задач:");
    listTasks = named(new TListBox(panel), "listTasks", {8, 32, 217, 153});
    listTasks->setAccessibleName(QStringLiteral("Список запущенных задач:"));
    StringGrid1 = named(new TStringGrid(session_.scheduler().log(), panel), "StringGrid1", {8, 224, 217, 120});
    StringGrid1->setAccessibleName(QStringLiteral("Журнал состояний задач"));
}

void TForm1::createPanel3(QWidget* panel)
{
    heading(panel, "Label11", {8, 8}, "Процесс выполнения:");
    label(panel, "Label12", {8, 48}, "Выполняется:");
    lbName = label(panel, "lbName", {104, 48}, "");
    label(panel, "Label13", {48, 64}, "Приоритет: ");
    numPriorityDoing
        = number(panel, "numPriorityDoing", {112, 64, 65, 22}, "Приоритет:", {boxRange::priority, 0}, true);
    label(panel, "Label14", {8, 96}, "Осталось действий:");
    numTasksCurrent
        = number(panel, "numTasksCurrent", {112, 96, 65, 22}, "Осталось действий:", {boxRange::actions, 0}, true);
    heading(panel, "Label10", {8, 152}, "Правка:");
    label(panel, "Label15", {8, 176}, "Имя:");
    txtNameEdit = edit(panel, "txtNameEdit", {40, 176, 137, 21}, "Имя:");
    label(panel, "Label16", {40, 208}, "Приоритет: ");
    numPriorityEdit = number(panel, "numPriorityEdit", {112, 208, 65, 22}, "Приоритет:", {boxRange::priority, 0});
    label(panel, "Label17", {16, 240}, "Число действий:");
    numWorkEdit = number(panel, "numWorkEdit", {112, 240, 65, 22}, "Число действий:", {boxRange::actions, 0});
    chkBlock = check(panel, "chkBlock", {16, 264, 97, 17}, "Заблокировано");
    btnSave = button(panel, "btnSave", {16, 288, 161, 25}, "Сохранить изменения");
}

void TForm1::setTabOrder()
{
    QWidget* const order[] = {txtName, numOpCount, numPriority, btnAddTask, btnPauseTask, btnStopTask, btnname, btnStop,
        numInterval, listTasks, StringGrid1, numTasksCurrent, numPriorityDoing, txtNameEdit, numPriorityEdit,
        numWorkEdit, btnSave, chkBlock};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

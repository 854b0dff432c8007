// Builds the window's controls from the layout tables below.
#include "unit1.h"

#include "button.h"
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
#include <span>

namespace {

enum class Kind { label, heading, edit, number, readOnlyNumber, button, check };

struct ControlPlace {
    Kind kind;
    const char* name;
    QRect geometry;
    const char* text; // caption; for a box, the text of its label
    int minimum = 0;
    int maximum = 0;
    int value = 0;
};

struct PanelPlace {
    const char* name;
    QRect geometry;
};

constexpr PanelPlace panel1 {"Panel1", {0, 8, 185, 353}};
constexpr PanelPlace panel2 {"Panel2", {184, 9, 273, 352}};
constexpr PanelPlace panel3 {"Panel3", {416, 17, 209, 352}};

const ControlPlace panel1Controls[] = {
    {Kind::heading, "Label1", {8, 8, 144, 16}, "Запуск новой задачи:"},
    {Kind::label, "Label2", {8, 48, 25, 13}, "Имя:"},
    {Kind::edit, "txtName", {40, 40, 121, 21}, "Имя:"},
    {Kind::label, "Label3", {8, 72, 88, 13}, "Число действий: "},
    {Kind::number, "numOpCount", {96, 72, 65, 22}, "Число действий:", 0, 1000000, 100},
    {Kind::label, "Label4", {32, 96, 57, 13}, "Приоритет:"},
    {Kind::number, "numPriority", {96, 96, 65, 22}, "Приоритет:", 0, 1000, 100},
    {Kind::button, "btnAddTask", {8, 128, 153, 25}, "Добавить задачу"},
    {Kind::button, "btnPauseTask", {8, 160, 153, 25}, "Прервать задачу"},
    {Kind::button, "btnStopTask", {8, 192, 153, 25}, "Снять задачу"},
    {Kind::button, "btnname", {8, 224, 153, 25}, "Запуск моделирования"},
    {Kind::button, "btnStop", {8, 256, 153, 25}, "Остановка моделирования"},
    {Kind::label, "Label9", {8, 296, 146, 13}, "Длительность действия, мс:"},
    {Kind::number, "numInterval", {8, 312, 145, 22}, "Длительность действия, мс:", 0, 1000000, 1000},
};

const ControlPlace panel2Controls[] = {
    {Kind::heading, "Label7", {8, 8, 176, 16}, "Список запущенных задач:"},
};

const ControlPlace panel3Controls[] = {
    {Kind::heading, "Label11", {8, 8, 142, 16}, "Процесс выполнения:"},
    {Kind::label, "Label12", {8, 48, 71, 13}, "Выполняется:"},
    {Kind::label, "lbName", {104, 48, 0, 13}, ""},
    {Kind::label, "Label13", {48, 64, 60, 13}, "Приоритет: "},
    {Kind::readOnlyNumber, "numPriorityDoing", {112, 64, 65, 22}, "Приоритет:", 0, 1000, 0},
    {Kind::label, "Label14", {8, 96, 102, 13}, "Осталось действий:"},
    {Kind::readOnlyNumber, "numTasksCurrent", {112, 96, 65, 22}, "Осталось действий:", 0, 1000000, 0},
    {Kind::heading, "Label10", {8, 152, 52, 16}, "Правка:"},
    {Kind::label, "Label15", {8, 176, 25, 13}, "Имя:"},
    {Kind::edit, "txtNameEdit", {40, 176, 137, 21}, "Имя:"},
    {Kind::label, "Label16", {40, 208, 60, 13}, "Приоритет: "},
    {Kind::number, "numPriorityEdit", {112, 208, 65, 22}, "Приоритет:", 0, 1000, 0},
    {Kind::label, "Label17", {16, 240, 85, 13}, "Число действий:"},
    {Kind::number, "numWorkEdit", {112, 240, 65, 22}, "Число действий:", 0, 1000000, 0},
    {Kind::check, "chkBlock", {16, 264, 97, 17}, "Заблокировано"},
    {Kind::button, "btnSave", {16, 288, 161, 25}, "Сохранить изменения"},
};

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QWidget* makePanel(QWidget* parent, const PanelPlace& place)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(text(place.name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    panel->setGeometry(place.geometry);
    panel->setFocusPolicy(Qt::NoFocus);
    panel->setAutoFillBackground(true);
    return panel;
}

QWidget* makeLabel(QWidget* parent, const ControlPlace& place)
{
    auto* label = new QLabel(text(place.text), parent);
    label->setFont(place.kind == Kind::heading ? headingFont() : formFont());
    label->setTextFormat(Qt::PlainText);
    label->move(place.geometry.topLeft());
    label->adjustSize();
    return label;
}

QWidget* makeEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(std::numeric_limits<int>::max());
    static TLongTextPainter* const longTexts = new TLongTextPainter(qApp);
    longTexts->watch(edit);
    return edit;
}

QWidget* makeNumber(QWidget* parent, const ControlPlace& place)
{
    auto* number = new TSpinEdit(place.minimum, place.maximum, place.value, parent);
    number->setReadOnly(place.kind == Kind::readOnlyNumber);
    return number;
}

QWidget* makeControl(QWidget* parent, const ControlPlace& place)
{
    switch (place.kind) {
    case Kind::label:
    case Kind::heading: return makeLabel(parent, place);
    case Kind::edit: return makeEdit(parent);
    case Kind::number:
    case Kind::readOnlyNumber: return makeNumber(parent, place);
    case Kind::button: return new TButton(text(place.text), parent);
    case Kind::check: return new QCheckBox(text(place.text), parent);
    }
    return nullptr;
}

void createControls(QWidget* parent, std::span<const ControlPlace> places)
{
    for (const ControlPlace& place : places) {
        QWidget* control = makeControl(parent, place);
        control->setObjectName(text(place.name));
        control->setAccessibleName(text(place.text).trimmed());
        if (auto* number = qobject_cast<TSpinEdit*>(control))
            number->editor()->setAccessibleName(number->accessibleName());
        if (place.kind != Kind::label && place.kind != Kind::heading)
            control->setGeometry(place.geometry);
    }
}

} // namespace

void TForm1::createControls()
{
    setFont(formFont());
    setAutoFillBackground(true);
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);

    createPanel1(makePanel(this, panel1));
    createPanel2(makePanel(this, panel2));
    createPanel3(makePanel(this, panel3));
    findChild<QWidget*>(text(panel3.name))->raise();
    ticker_ = new TTicker(this);
}

void TForm1::createPanel1(QWidget* panel)
{
    ::createControls(panel, panel1Controls);
    txtName = panel->findChild<QLineEdit*>(QStringLiteral("txtName"));
    numOpCount = panel->findChild<TSpinEdit*>(QStringLiteral("numOpCount"));
    numPriority = panel->findChild<TSpinEdit*>(QStringLiteral("numPriority"));
    btnAddTask = panel->findChild<TButton*>(QStringLiteral("btnAddTask"));
    btnPauseTask = panel->findChild<TButton*>(QStringLiteral("btnPauseTask"));
    btnStopTask = panel->findChild<TButton*>(QStringLiteral("btnStopTask"));
    btnname = panel->findChild<TButton*>(QStringLiteral("btnname"));
    btnStop = panel->findChild<TButton*>(QStringLiteral("btnStop"));
    numInterval = panel->findChild<TSpinEdit*>(QStringLiteral("numInterval"));
}

void TForm1::createPanel2(QWidget* panel)
{
    ::createControls(panel, panel2Controls);
    listTasks = new TListBox(panel);
    listTasks->setObjectName(QStringLiteral("listTasks"));
    listTasks->setAccessibleName(text(panel2Controls[0].text));
    listTasks->setGeometry(8, 32, 217, 153);
    StringGrid1 = new TStringGrid(scheduler_.log(), panel);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setAccessibleName(QStringLiteral("Журнал состояний задач"));
    StringGrid1->setGeometry(8, 224, 217, 120);
}

void TForm1::createPanel3(QWidget* panel)
{
    ::createControls(panel, panel3Controls);
    lbName = panel->findChild<QLabel*>(QStringLiteral("lbName"));
    numPriorityDoing = panel->findChild<TSpinEdit*>(QStringLiteral("numPriorityDoing"));
    numTasksCurrent = panel->findChild<TSpinEdit*>(QStringLiteral("numTasksCurrent"));
    txtNameEdit = panel->findChild<QLineEdit*>(QStringLiteral("txtNameEdit"));
    numPriorityEdit = panel->findChild<TSpinEdit*>(QStringLiteral("numPriorityEdit"));
    numWorkEdit = panel->findChild<TSpinEdit*>(QStringLiteral("numWorkEdit"));
    chkBlock = panel->findChild<QCheckBox*>(QStringLiteral("chkBlock"));
    btnSave = panel->findChild<TButton*>(QStringLiteral("btnSave"));
}

void TForm1::setTabOrder()
{
    QWidget* const order[] = {txtName, numOpCount, numPriority, btnAddTask, btnPauseTask, btnStopTask, btnname, btnStop,
        numInterval, listTasks, StringGrid1, numTasksCurrent, numPriorityDoing, txtNameEdit, numPriorityEdit,
        numWorkEdit, btnSave, chkBlock};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

#include "accessiblespinedit.h"

#include "spinedit.h"

#include <QLineEdit>
#include <QToolButton>

TAccessibleSpinEdit::TAccessibleSpinEdit(QWidget* spinEdit) : QAccessibleWidget(spinEdit, QAccessible::SpinBox) { }

TSpinEdit* TAccessibleSpinEdit::spinEdit() const
{
    return static_cast<TSpinEdit*>(widget());
}

QAccessibleTextInterface* TAccessibleSpinEdit::editorText() const
{
    return QAccessible::queryAccessibleInterface(spinEdit()->editor())->textInterface();
}

QAccessibleEditableTextInterface* TAccessibleSpinEdit::editorEditing() const
{
    if (spinEdit()->isReadOnly())
        return nullptr;
    return QAccessible::queryAccessibleInterface(spinEdit()->editor())->editableTextInterface();
}

QAccessible::State TAccessibleSpinEdit::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = spinEdit()->isReadOnly();
    state.editable = !spinEdit()->isReadOnly();
    return state;
}

QString TAccessibleSpinEdit::text(QAccessible::Text type) const
{
    if (type == QAccessible::Value)
        return spinEdit()->text();
    return QAccessibleWidget::text(type);
}

void TAccessibleSpinEdit::setText(QAccessible::Text type, const QString& text)
{
    if (type == QAccessible::Value && !spinEdit()->isReadOnly())
        spinEdit()->editor()->setText(text);
}

// The edit field is the box itself to assistive technology; only the step
// buttons are children.
int TAccessibleSpinEdit::childCount() const
{
    return 2;
}

QAccessibleInterface* TAccessibleSpinEdit::child(int index) const
{
    if (index == 0)
        return QAccessible::queryAccessibleInterface(spinEdit()->upButton());
    if (index == 1)
        return QAccessible::queryAccessibleInterface(spinEdit()->downButton());
    return nullptr;
}

int TAccessibleSpinEdit::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    if (child->object() == spinEdit()->upButton())
        return 0;
    return child->object() == spinEdit()->downButton() ? 1 : -1;
}

void* TAccessibleSpinEdit::interface_cast(QAccessible::InterfaceType type)
{
    switch (type) {
    case QAccessible::ValueInterface: return static_cast<QAccessibleValueInterface*>(this);
    case QAccessible::TextInterface: return static_cast<QAccessibleTextInterface*>(this);
    case QAccessible::EditableTextInterface: return static_cast<QAccessibleEditableTextInterface*>(this);
    default: return QAccessibleWidget::interface_cast(type);
    }
}

QVariant TAccessibleSpinEdit::currentValue() const
{
    return spinEdit()->value();
}

void TAccessibleSpinEdit::setCurrentValue(const QVariant& value)
{
    if (!spinEdit()->isReadOnly())
        spinEdit()->setValue(value.toInt());
}

QVariant TAccessibleSpinEdit::maximumValue() const
{
    return spinEdit()->maximum();
}

QVariant TAccessibleSpinEdit::minimumValue() const
{
    return spinEdit()->minimum();
}

void TAccessibleSpinEdit::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    editorText()->selection(selectionIndex, startOffset, endOffset);
}

int TAccessibleSpinEdit::selectionCount() const
{
    return editorText()->selectionCount();
}

void TAccessibleSpinEdit::addSelection(int startOffset, int endOffset)
{
    editorText()->addSelection(startOffset, endOffset);
}

void TAccessibleSpinEdit::removeSelection(int selectionIndex)
{
    editorText()->removeSelection(selectionIndex);
}

void TAccessibleSpinEdit::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    editorText()->setSelection(selectionIndex, startOffset, endOffset);
}

int TAccessibleSpinEdit::cursorPosition() const
{
    return editorText()->cursorPosition();
}

void TAccessibleSpinEdit::setCursorPosition(int position)
{
    editorText()->setCursorPosition(position);
}

QString TAccessibleSpinEdit::text(int startOffset, int endOffset) const
{
    return editorText()->text(startOffset, endOffset);
}

int TAccessibleSpinEdit::characterCount() const
{
    return editorText()->characterCount();
}

QRect TAccessibleSpinEdit::characterRect(int offset) const
{
    return editorText()->characterRect(offset);
}

int TAccessibleSpinEdit::offsetAtPoint(const QPoint& point) const
{
    return editorText()->offsetAtPoint(point);
}

void TAccessibleSpinEdit::scrollToSubstring(int startIndex, int endIndex)
{
    editorText()->scrollToSubstring(startIndex, endIndex);
}

QString TAccessibleSpinEdit::attributes(int offset, int* startOffset, int* endOffset) const
{
    return editorText()->attributes(offset, startOffset, endOffset);
}

void TAccessibleSpinEdit::deleteText(int startOffset, int endOffset)
{
    if (auto* editing = editorEditing())
        editing->deleteText(startOffset, endOffset);
}

void TAccessibleSpinEdit::insertText(int offset, const QString& text)
{
    if (auto* editing = editorEditing())
        editing->insertText(offset, text);
}

void TAccessibleSpinEdit::replaceText(int startOffset, int endOffset, const QString& text)
{
    if (auto* editing = editorEditing())
        editing->replaceText(startOffset, endOffset, text);
}

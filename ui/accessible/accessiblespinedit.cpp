#include "accessiblespinedit.h"

#include "spinedit.h"

#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

TAccessibleSpinEdit::TAccessibleSpinEdit(QWidget* spinEdit) : QAccessibleWidget(spinEdit, QAccessible::SpinBox) { }

TSpinEdit* TAccessibleSpinEdit::spinEdit() const
{
    return static_cast<TSpinEdit*>(widget());
}

QLineEdit* TAccessibleSpinEdit::editor() const
{
    return spinEdit()->editor();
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

// The edit field has no interface of its own (as in Qt's spin boxes), so
// the box reads and edits its text through the field's public calls.

void TAccessibleSpinEdit::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    const bool selected = selectionIndex == 0 && editor()->hasSelectedText();
    *startOffset = selected ? editor()->selectionStart() : 0;
    *endOffset = selected ? editor()->selectionEnd() : 0;
}

int TAccessibleSpinEdit::selectionCount() const
{
    return editor()->hasSelectedText() ? 1 : 0;
}

void TAccessibleSpinEdit::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void TAccessibleSpinEdit::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        editor()->deselect();
}

void TAccessibleSpinEdit::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        editor()->setSelection(startOffset, endOffset - startOffset);
}

int TAccessibleSpinEdit::cursorPosition() const
{
    return editor()->cursorPosition();
}

void TAccessibleSpinEdit::setCursorPosition(int position)
{
    editor()->setCursorPosition(position);
}

QString TAccessibleSpinEdit::text(int startOffset, int endOffset) const
{
    return editor()->text().mid(startOffset, endOffset - startOffset);
}

int TAccessibleSpinEdit::characterCount() const
{
    return static_cast<int>(editor()->text().size());
}

// The field shows a few digits from its left edge, so a character's place
// is the width of the text before it.
QRect TAccessibleSpinEdit::characterRect(int offset) const
{
    const QString text = editor()->text();
    if (offset < 0 || offset >= text.size())
        return {};
    const QFontMetrics metrics = editor()->fontMetrics();
    const QRect field = editor()->contentsRect();
    const QPoint topLeft(field.left() + 2 + metrics.horizontalAdvance(text.left(offset)),
        field.top() + (field.height() - metrics.height()) / 2);
    return {editor()->mapToGlobal(topLeft), QSize(metrics.horizontalAdvance(text.at(offset)), metrics.height())};
}

int TAccessibleSpinEdit::offsetAtPoint(const QPoint& point) const
{
    return editor()->cursorPositionAt(editor()->mapFromGlobal(point));
}

void TAccessibleSpinEdit::scrollToSubstring(int startIndex, int endIndex)
{
    editor()->setCursorPosition(endIndex);
    editor()->setCursorPosition(startIndex);
}

QString TAccessibleSpinEdit::attributes(int offset, int* startOffset, int* endOffset) const
{
    (void)offset;
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

// Edits from assistive technology bypass the keyboard's rules, as they do
// in any edit field; a read-only box takes none.
void TAccessibleSpinEdit::replaceText(int startOffset, int endOffset, const QString& text)
{
    if (spinEdit()->isReadOnly())
        return;
    QString edited = editor()->text();
    startOffset = std::clamp(startOffset, 0, static_cast<int>(edited.size()));
    endOffset = std::clamp(endOffset, startOffset, static_cast<int>(edited.size()));
    edited.replace(startOffset, endOffset - startOffset, text);
    editor()->setText(edited);
    editor()->setCursorPosition(startOffset + static_cast<int>(text.size()));
}

void TAccessibleSpinEdit::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, {});
}

void TAccessibleSpinEdit::insertText(int offset, const QString& text)
{
    replaceText(offset, offset, text);
}

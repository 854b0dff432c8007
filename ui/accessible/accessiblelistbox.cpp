#include "accessiblelistbox.h"

#include "listbox.h"
#include "tasklistmodel.h"

namespace {

class TAccessibleListLine : public TAccessiblePart<TListBox> {
public:
    TAccessibleListLine(TListBox* listBox, std::uint64_t entryId) : TAccessiblePart(listBox), entryId_(entryId) { }

    int line() const { return owner() ? owner()->model()->lineOfEntry(entryId_) : -1; }

    bool isValid() const override { return line() >= 0; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text type) const override
    {
        const int at = line();
        if (at < 0 || type != QAccessible::Name)
            return {};
        return owner()->lineText(at);
    }

    QRect rect() const override
    {
        const int at = line();
        const QRect shown = at >= 0 ? owner()->lineRect(at) : QRect();
        return shown.isValid() ? QRect(owner()->viewport()->mapToGlobal(shown.topLeft()), shown.size()) : QRect();
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        const int at = line();
        if (at < 0) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        state.selected = at == owner()->selectedIndex();
        state.focused = owner()->hasFocus() && at == owner()->focusLine();
        state.invisible = !owner()->lineRect(at).isValid();
        return state;
    }

private:
    std::uint64_t entryId_;
};

} // namespace

TAccessibleListBox::TAccessibleListBox(QWidget* listBox) : QAccessibleWidget(listBox, QAccessible::List) { }

TListBox* TAccessibleListBox::listBox() const
{
    return static_cast<TListBox*>(widget());
}

QAccessible::State TAccessibleListBox::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    return state;
}

int TAccessibleListBox::childCount() const
{
    return listBox()->lineCount();
}

QAccessibleInterface* TAccessibleListBox::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    const std::uint64_t entryId = listBox()->model()->entryId(index);
    return items_.partFor(entryId, [&] { return new TAccessibleListLine(listBox(), entryId); });
}

int TAccessibleListBox::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child || child->role() != QAccessible::ListItem || child->parent() != this)
        return -1;
    return static_cast<const TAccessibleListLine*>(child)->line();
}

QAccessibleInterface* TAccessibleListBox::childAt(int x, int y) const
{
    const QPoint local = listBox()->viewport()->mapFromGlobal(QPoint(x, y));
    for (int line = listBox()->topLine(); line < childCount(); ++line) {
        const QRect shown = listBox()->lineRect(line);
        if (!shown.isValid())
            break;
        if (shown.contains(local))
            return child(line);
    }
    return nullptr;
}

QAccessibleInterface* TAccessibleListBox::focusChild() const
{
    return listBox()->hasFocus() ? child(listBox()->focusLine()) : nullptr;
}

void TAccessibleListBox::forgetRemovedLines()
{
    items_.forget([this](std::uint64_t entryId) { return listBox()->model()->lineOfEntry(entryId) < 0; });
}

#include "accessiblelistbox.h"

#include "listbox.h"
#include "tasklistmodel.h"

#include <QPointer>

namespace {

class TAccessibleListLine : public QAccessibleInterface {
public:
    TAccessibleListLine(TListBox* listBox, std::uint64_t entryId) : listBox_(listBox), entryId_(entryId) { }

    int line() const { return listBox_ ? listBox_->model()->lineOfEntry(entryId_) : -1; }
    std::uint64_t entryId() const { return entryId_; }

    bool isValid() const override { return line() >= 0; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return listBox_ ? listBox_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(listBox_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString&) override { }

    QString text(QAccessible::Text type) const override
    {
        const int at = line();
        if (at < 0 || type != QAccessible::Name)
            return {};
        return listBox_->lineText(at);
    }

    QRect rect() const override
    {
        const int at = line();
        const QRect shown = at >= 0 ? listBox_->lineRect(at) : QRect();
        return shown.isValid() ? QRect(listBox_->viewport()->mapToGlobal(shown.topLeft()), shown.size()) : QRect();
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
        state.selected = at == listBox_->selectedIndex();
        state.focused = listBox_->hasFocus() && at == listBox_->focusLine();
        state.invisible = !listBox_->lineRect(at).isValid();
        return state;
    }

private:
    QPointer<TListBox> listBox_;
    std::uint64_t entryId_;
};

} // namespace

TAccessibleListBox::TAccessibleListBox(QWidget* listBox) : QAccessibleWidget(listBox, QAccessible::List) { }

TAccessibleListBox::~TAccessibleListBox()
{
    for (const QAccessible::Id id : std::as_const(items_))
        QAccessible::deleteAccessibleInterface(id);
}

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
    const auto known = items_.constFind(entryId);
    if (known != items_.constEnd())
        return QAccessible::accessibleInterface(*known);
    auto* item = new TAccessibleListLine(listBox(), entryId);
    items_.insert(entryId, QAccessible::registerAccessibleInterface(item));
    return item;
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
    for (auto item = items_.begin(); item != items_.end();) {
        if (listBox()->model()->lineOfEntry(item.key()) >= 0) {
            ++item;
            continue;
        }
        QAccessible::deleteAccessibleInterface(*item);
        item = items_.erase(item);
    }
}

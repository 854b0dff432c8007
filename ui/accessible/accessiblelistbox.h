#pragma once

#include "accessiblepart.h"

#include <QAccessibleWidget>

#include <cstdint>

class TListBox;

// The task list box as assistive technology sees it: a list with one item
// per line, in order, each reading the line's whole text. An item stands
// for its list entry, not its position, so it stays right while lines
// above it are removed, and becomes invalid when its own line goes.
class TAccessibleListBox : public QAccessibleWidget {
public:
    explicit TAccessibleListBox(QWidget* listBox);

    TListBox* listBox() const;

    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // Forgets the items of lines that are gone.
    void forgetRemovedLines();

private:
    mutable TAccessibleParts<std::uint64_t> items_;
};

#include "accessiblelistbox.h"

#include "listbox.h"
#include "tasklistmodel.h"

TAccessibleListBox::TAccessibleListBox(QWidget* listBox)
    : TAccessiblePaintedTable(listBox,
        {.role = QAccessible::List,
            .cellRole = QAccessible::ListItem,
            .readOnlyCells = false,
            .valueIsText = false,
            .selectsRows = true})
{
}

TListBox* TAccessibleListBox::listBox() const
{
    return static_cast<TListBox*>(widget());
}

int TAccessibleListBox::rowCount() const
{
    return listBox()->lineCount();
}

QString TAccessibleListBox::cellText(int row, int) const
{
    return listBox()->lineText(row);
}

QRect TAccessibleListBox::cellRect(int row, int) const
{
    return listBox()->lineRect(row);
}

TTableCell TAccessibleListBox::cellAtPoint(QPoint viewportPoint) const
{
    const int line = listBox()->lineAt(viewportPoint.y());
    return line >= 0 ? TTableCell {line, 0} : TTableCell {};
}

TTableCell TAccessibleListBox::currentCell() const
{
    return {listBox()->focusLine(), 0};
}

std::pair<int, int> TAccessibleListBox::selectedRowSpan() const
{
    return {listBox()->selectedIndex(), listBox()->selectedIndex()};
}

quint64 TAccessibleListBox::rowKey(int row) const
{
    return listBox()->model()->entryId(row);
}

int TAccessibleListBox::rowOfKey(quint64 key) const
{
    return listBox()->model()->lineOfEntry(key);
}

#include "listbox.h"

#include "tasklistmodel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {
// Draws a line as the classic list box does: text on the base colour, the
// selected line highlighted. Much cheaper than the styled item's full
// layout, which the view would otherwise redo for every visible line.
class TLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        if (selected)
            painter->fillRect(option.rect, palette.color(QPalette::Highlight));
        painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.backgroundColor = palette.color(selected ? QPalette::Highlight : QPalette::Base);
            option.widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
        }
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return {0, TTaskListModel::itemHeight};
    }
};
}

TListBox::TListBox(QWidget* parent) : QListView(parent), lines_(new TTaskListModel(this))
{
    setModel(lines_);
    setItemDelegate(new TLineDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setLayoutMode(QListView::SinglePass);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideNone);
    setDragEnabled(false);
}

void TListBox::sync(const TTaskList& list)
{
    lines_->sync(list);
}

int TListBox::lineCount() const
{
    return lines_->rowCount();
}

QString TListBox::lineText(int line) const
{
    return lines_->index(line).data(Qt::AccessibleTextRole).toString();
}

int TListBox::selectedIndex() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TListBox::setSelectedIndex(int line)
{
    const QModelIndex index = lines_->index(line);
    if (!index.isValid()) {
        selectionModel()->clear();
        return;
    }
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

QItemSelectionModel::SelectionFlags TListBox::selectionCommand(const QModelIndex& index,
                                                               const QEvent*) const
{
    // Ctrl+click must not clear the one selected line, and a click below
    // the last line keeps the selection as it is.
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    return QItemSelectionModel::ClearAndSelect;
}

void TListBox::mousePressEvent(QMouseEvent* event)
{
    QListView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        emit userClicked();
}

void TListBox::mouseMoveEvent(QMouseEvent* event)
{
    const int before = selectedIndex();
    QListView::mouseMoveEvent(event);
    if ((event->buttons() & Qt::LeftButton) && selectedIndex() != before)
        emit userClicked();
}

void TListBox::keyPressEvent(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
    if (plain && event->key() == Qt::Key_Backspace) {
        backspaceTypeAhead();
        return;
    }
    const QString typed = event->text();
    if (plain && !typed.isEmpty() && typed.at(0).isPrint()) {
        typeAhead(typed);
        return;
    }
    const int before = selectedIndex();
    QListView::keyPressEvent(event);
    if (selectedIndex() != before)
        emit userClicked();
}

bool TListBox::typeAhead(const QString& typed)
{
    if (!sinceLastTyped_.isValid() || sinceLastTyped_.elapsed() >= typeAheadResetMs)
        prefix_.clear();
    sinceLastTyped_.start();
    prefix_ += typed;
    const int line = firstLineStartingWith(prefix_);
    if (line < 0)
        return false;
    setSelectedIndex(line);
    emit userClicked();
    return true;
}

void TListBox::backspaceTypeAhead()
{
    if (!sinceLastTyped_.isValid() || sinceLastTyped_.elapsed() >= typeAheadResetMs)
        prefix_.clear();
    sinceLastTyped_.start();
    if (!prefix_.isEmpty()) {
        prefix_.chop(prefix_.size() >= 2 && prefix_.back().isLowSurrogate() ? 2 : 1);
        if (!prefix_.isEmpty()) {
            const int line = firstLineStartingWith(prefix_);
            if (line >= 0) {
                setSelectedIndex(line);
                emit userClicked();
            }
            return;
        }
    }
    setSelectedIndex(0);
    emit userClicked();
}

int TListBox::firstLineStartingWith(const QString& prefix) const
{
    for (int line = 0; line < lineCount(); ++line) {
        if (lineText(line).startsWith(prefix, Qt::CaseInsensitive))
            return line;
    }
    return -1;
}

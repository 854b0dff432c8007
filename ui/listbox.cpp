#include "listbox.h"

#include "accessibleevents.h"
#include "qtext.h"
#include "tasklistmodel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace {
constexpr int lineHeight = TTaskListModel::itemHeight;
constexpr int textMargin = 2;
} // namespace

TListBox::TListBox(QWidget* parent) : TPaintedView(parent), lines_(new TTaskListModel(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    connect(lines_, &QAbstractItemModel::rowsRemoved, this,
        [this](const QModelIndex&, int first, int last) { linesRemoved(first, last); });
    connect(lines_, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex&, int first, int last) { linesInserted(first, last); });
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
    return line >= 0 && line < lineCount() ? lines_->text(line) : QString();
}

void TListBox::setSelectedIndex(int line)
{
    const int previous = selected_;
    selected_ = line >= 0 && line < lineCount() ? line : -1;
    if (selected_ >= 0)
        scrollToLine(selected_);
    viewport()->update();
    if (selected_ != previous)
        announceSelection(previous);
}

// As Qt's item views tell it: the old line left the selection, the new
// one is the selection, and it has the focus when the list has.
void TListBox::announceSelection(int previous)
{
    if (previous >= 0 && previous < lineCount())
        announceCell(this, QAccessible::SelectionRemove, previous, 0);
    if (selected_ >= 0)
        announceCurrentCell(this, selected_, 0);
}

void TListBox::linesInserted(int first, int last)
{
    updateScrollBars();
    viewport()->update();
    announceRows(this, true, first, last);
}

// A removed selected line leaves no selection; lines below move up with it.
void TListBox::linesRemoved(int first, int last)
{
    if (selected_ >= first && selected_ <= last)
        selected_ = -1;
    else if (selected_ > last)
        selected_ -= last - first + 1;
    updateScrollBars();
    viewport()->update();
    announceRows(this, false, first, last);
}

void TListBox::focusInEvent(QFocusEvent* event)
{
    TPaintedView::focusInEvent(event);
    tellAfterOwnFocus([this] { announceCell(this, QAccessible::Focus, focusLine(), 0); });
}

// A line cut at the box's edge shows its whole text when the pointer rests on it.
TPaintedView::TTip TListBox::tipAt(QPoint pos) const
{
    const int line = lineAt(pos.y());
    const QString text = line >= 0 ? lineText(line) : QString();
    const bool cut = fontMetrics().horizontalAdvance(shownPart(text)) > viewport()->width() - textMargin;
    return cut ? TTip {tipText(text), lineRect(line)} : TTip {};
}

int TListBox::visibleLines() const
{
    return std::max(1, viewport()->height() / lineHeight);
}

void TListBox::updateScrollBars()
{
    fitScrollBar(verticalScrollBar(), lineCount(), visibleLines());
}

int TListBox::topLine() const
{
    return verticalScrollBar()->value();
}

void TListBox::scrollToLine(int line)
{
    scrollIntoView(verticalScrollBar(), line, line, visibleLines());
}

QRect TListBox::lineRect(int line) const
{
    const int top = topLine();
    if (line < top || line >= lineCount() || line > top + visibleLines())
        return {};
    return QRect(0, (line - top) * lineHeight, viewport()->width(), lineHeight);
}

int TListBox::lineAt(int y) const
{
    const int line = topLine() + y / lineHeight;
    return y >= 0 && line < lineCount() ? line : -1;
}

void TListBox::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const int top = topLine();
    const int last = std::min(lineCount() - 1, top + visibleLines());
    for (int line = top; line <= last; ++line) {
        const QRect rect = lineRect(line);
        const bool selected = line == selected_;
        if (selected)
            painter.fillRect(rect, palette().color(QPalette::Highlight));
        painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter.drawText(rect.adjusted(textMargin, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            shownPart(lineText(line)));
    }
    if (hasFocus() && focusLine() < lineCount() && lineRect(focusLine()).isValid()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = lineRect(focusLine());
        focus.backgroundColor = palette().color(focusLine() == selected_ ? QPalette::Highlight : QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void TListBox::selectByUser(int line)
{
    setSelectedIndex(line);
    emit userClicked();
}

void TListBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int line = lineAt(event->position().toPoint().y());
    if (line >= 0)
        selectByUser(line);
}

void TListBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || lineCount() == 0)
        return;
    const int y = event->position().toPoint().y();
    const int line = std::clamp(topLine() + (y < 0 ? -1 : y / lineHeight), 0, lineCount() - 1);
    if (line != selected_)
        selectByUser(line);
}

// The line a navigation key moves the selection to; from no selection
// every key but End starts at the top.
bool TListBox::navigate(int key)
{
    if (lineCount() == 0)
        return false;
    const int from = selected_;
    const int last = lineCount() - 1;
    int to = from;
    switch (key) {
    case Qt::Key_Up: to = std::max(0, from - 1); break;
    case Qt::Key_Down: to = std::min(last, from + 1); break;
    case Qt::Key_PageUp: to = std::max(0, from - visibleLines() + 1); break;
    case Qt::Key_PageDown: to = std::min(last, std::max(0, from) + visibleLines() - 1); break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = last; break;
    default: return false;
    }
    if (to != from)
        selectByUser(to);
    return true;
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
    if (plain && navigate(event->key()))
        return;
    TPaintedView::keyPressEvent(event);
}

// A key typed after a pause starts a new prefix.
void TListBox::restartTypeAhead()
{
    const std::chrono::milliseconds now = clock_();
    if (!lastTyped_ || now - *lastTyped_ >= std::chrono::milliseconds(typeAheadResetMs))
        prefix_.clear();
    lastTyped_ = now;
}

bool TListBox::typeAhead(const QString& typed)
{
    restartTypeAhead();
    prefix_ += typed;
    const int line = firstLineStartingWith(prefix_);
    if (line < 0)
        return false;
    selectByUser(line);
    return true;
}

void TListBox::backspaceTypeAhead()
{
    restartTypeAhead();
    if (!prefix_.isEmpty()) {
        prefix_.chop(prefix_.size() >= 2 && prefix_.back().isLowSurrogate() ? 2 : 1);
        if (!prefix_.isEmpty()) {
            const int line = firstLineStartingWith(prefix_);
            if (line >= 0)
                selectByUser(line);
            return;
        }
    }
    selectByUser(0);
}

int TListBox::firstLineStartingWith(const QString& prefix) const
{
    for (int line = 0; line < lineCount(); ++line) {
        if (lines_->text(line).startsWith(prefix, Qt::CaseInsensitive))
            return line;
    }
    return -1;
}

#include "stringgrid.h"

#include "accessibleevents.h"
#include "qtext.h"
#include "statuslog.h"
#include "steadyscrollbar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {
constexpr int textMargin = 2;
constexpr int rowPitch = TStringGrid::rowHeight + TStringGrid::gridLineWidth;
} // namespace

TStringGrid::TStringGrid(const TStatusLog& log, QWidget* parent) : TPaintedView(parent), log_(log)
{
    setFocusPolicy(Qt::StrongFocus);
    // Its bars change at every tick of a run.
    TSteadyScrollBar::install(*this);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    refresh();
}

QString TStringGrid::cellText(int column, int row) const
{
    return toQString(log_.cell(column, row));
}

void TStringGrid::refresh()
{
    const int rows = log_.rowCount();
    if (rows == rowCount_)
        return;
    if (rows < rowCount_) {
        takeBackRows(rows);
        return;
    }
    const bool newRowsVisible = rowCount_ <= topRow() + fullyVisibleRows() + 1;
    const int firstNew = rowCount_;
    rowCount_ = rows;
    updateScrollBars();
    if (newRowsVisible)
        viewport()->update();
    // One announcement for all the rows of a refresh, however many ticks brought them.
    announceRows(this, true, firstNew, rows - 1);
}

// The log was put back to fewer rows (a scenario opened in place of the run).
void TStringGrid::takeBackRows(int rows)
{
    const int previous = rowCount_;
    rowCount_ = rows;
    currentRow_ = std::min(currentRow_, rows - 1);
    updateScrollBars();
    viewport()->update();
    announceRows(this, false, rows, previous - 1);
}

int TStringGrid::topRow() const
{
    return verticalScrollBar()->value();
}

int TStringGrid::leftColumn() const
{
    return fixedColumns + horizontalScrollBar()->value();
}

int TStringGrid::fullyVisibleRows() const
{
    return std::max(1, (viewport()->height() + gridLineWidth) / rowPitch);
}

int TStringGrid::columnLeft(int column) const
{
    int x = 0;
    for (int c = 0; c < column; ++c) {
        if (c >= fixedColumns && c < leftColumn())
            continue;
        x += columnWidths[static_cast<std::size_t>(c)] + gridLineWidth;
    }
    return x;
}

int TStringGrid::lastLeftColumn() const
{
    int fixedWidth = 0;
    for (int c = 0; c < fixedColumns; ++c)
        fixedWidth += columnWidths[static_cast<std::size_t>(c)] + gridLineWidth;
    int room = viewport()->width() - fixedWidth + gridLineWidth;
    int column = columnCount();
    while (column > fixedColumns && room >= columnWidths[static_cast<std::size_t>(column - 1)] + gridLineWidth) {
        room -= columnWidths[static_cast<std::size_t>(column - 1)] + gridLineWidth;
        --column;
    }
    return std::min(column, columnCount() - 1);
}

// Sideways the grid scrolls a column at a time, over the columns that can be the left one.
void TStringGrid::updateScrollBars()
{
    fitScrollBar(verticalScrollBar(), rowCount_, fullyVisibleRows());
    fitScrollBar(horizontalScrollBar(), lastLeftColumn() - fixedColumns + 1, 1);
}

// Rows below the view and columns beyond its right edge are not shown either.
QRect TStringGrid::cellRect(int column, int row) const
{
    const int top = topRow();
    if (row < top || row >= rowCount_ || row > top + viewport()->height() / rowPitch || column < 0
        || column >= columnCount() || (column >= fixedColumns && column < leftColumn()))
        return {};
    const int left = columnLeft(column);
    if (left >= viewport()->width())
        return {};
    return QRect(left, (row - top) * rowPitch, columnWidths[static_cast<std::size_t>(column)], rowHeight);
}

void TStringGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Window));
    const int lastRow = std::min(rowCount_ - 1, topRow() + viewport()->height() / rowPitch);
    for (int row = topRow(); row <= lastRow; ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            const QRect rect = cellRect(column, row);
            if (rect.isValid())
                paintCell(painter, column, row, rect);
        }
    }
}

void TStringGrid::paintCell(QPainter& painter, int column, int row, const QRect& rect)
{
    const bool fixed = column < fixedColumns;
    const bool current = column == currentColumn_ && row == currentRow_;
    const QColor fill
        = fixed ? palette().color(QPalette::Button) : palette().color(current ? QPalette::Highlight : QPalette::Base);
    painter.fillRect(rect, fill);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(rect.topRight() + QPoint(1, 0), rect.bottomRight() + QPoint(1, 1));
    painter.drawLine(rect.bottomLeft() + QPoint(0, 1), rect.bottomRight() + QPoint(1, 1));
    if (fixed) {
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(rect.topLeft(), rect.topRight());
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
    }
    painter.setPen(palette().color(current && !fixed ? QPalette::HighlightedText : QPalette::Text));
    const QRect textRect = rect.adjusted(textMargin, textMargin, 0, 0);
    painter.save();
    painter.setClipRect(rect);
    painter.drawText(
        textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shownPart(cellText(column, row), 128));
    painter.restore();
}

QPoint TStringGrid::cellUnder(QPoint pos) const
{
    for (int row = topRow(); row < std::min(rowCount_, topRow() + fullyVisibleRows() + 1); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            if (cellRect(column, row).contains(pos))
                return {column, row};
        }
    }
    return {-1, -1};
}

void TStringGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint cell = cellUnder(event->position().toPoint());
    if (cell.x() >= fixedColumns)
        moveCurrentCell(cell.x(), cell.y());
}

void TStringGrid::focusInEvent(QFocusEvent* event)
{
    TPaintedView::focusInEvent(event);
    tellAfterOwnFocus([this] { announceCurrentCell(this, currentRow_, currentColumn_); });
}

// A cell cut at its edge (column 1 shows only "При") shows its whole text
// when the pointer rests on it.
TPaintedView::TTip TStringGrid::tipAt(QPoint pos) const
{
    const QPoint cell = cellUnder(pos);
    if (cell.x() < 0)
        return {};
    const QString text = cellText(cell.x(), cell.y());
    const QRect shown = cellRect(cell.x(), cell.y()) & viewport()->rect();
    if (fontMetrics().horizontalAdvance(shownPart(text, 128)) <= shown.width() - textMargin)
        return {};
    return {tipText(text), shown};
}

void TStringGrid::keyPressEvent(QKeyEvent* event)
{
    const int page = fullyVisibleRows();
    switch (event->key()) {
    case Qt::Key_Up: moveCurrentCell(currentColumn_, currentRow_ - 1); break;
    case Qt::Key_Down: moveCurrentCell(currentColumn_, currentRow_ + 1); break;
    case Qt::Key_PageUp: moveCurrentCell(currentColumn_, currentRow_ - page); break;
    case Qt::Key_PageDown: moveCurrentCell(currentColumn_, currentRow_ + page); break;
    case Qt::Key_Left: moveCurrentCell(currentColumn_ - 1, currentRow_); break;
    case Qt::Key_Right: moveCurrentCell(currentColumn_ + 1, currentRow_); break;
    case Qt::Key_Home:
        moveCurrentCell(event->modifiers() & Qt::ControlModifier ? currentColumn_ : fixedColumns,
            event->modifiers() & Qt::ControlModifier ? 0 : currentRow_);
        break;
    // Ctrl+End goes to the last row's last cell, as in a spreadsheet.
    case Qt::Key_End:
        moveCurrentCell(columnCount() - 1, event->modifiers() & Qt::ControlModifier ? rowCount_ - 1 : currentRow_);
        break;
    default: TPaintedView::keyPressEvent(event); return;
    }
}

void TStringGrid::moveCurrentCell(int column, int row)
{
    const int previousColumn = currentColumn_;
    const int previousRow = currentRow_;
    currentColumn_ = std::clamp(column, fixedColumns, columnCount() - 1);
    currentRow_ = std::clamp(row, 0, std::max(0, rowCount_ - 1));
    scrollToCurrentCell();
    viewport()->update();
    if (currentColumn_ != previousColumn || currentRow_ != previousRow)
        announceCurrentCell(this, currentRow_, currentColumn_);
}

void TStringGrid::showCell(int column, int row)
{
    moveCurrentCell(column < fixedColumns ? fixedColumns : column, row);
}

void TStringGrid::scrollToCurrentCell()
{
    scrollIntoView(verticalScrollBar(), currentRow_, currentRow_, fullyVisibleRows());
    if (currentColumn_ < leftColumn())
        horizontalScrollBar()->setValue(currentColumn_ - fixedColumns);
    else if (columnLeft(currentColumn_) + columnWidths[static_cast<std::size_t>(currentColumn_)] > viewport()->width())
        horizontalScrollBar()->setValue(std::min(currentColumn_, lastLeftColumn()) - fixedColumns);
}

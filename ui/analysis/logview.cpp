#include "logview.h"

#include "accessibleevents.h"
#include "logtablemodel.h"
#include "qtext.h"
#include "quietscrolling.h"
#include "steadyscrollbar.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int textMargin = 6;
// Both margins, and room for the rounding of text widths.
constexpr int cellPadding = 2 * textMargin + 4;
// The limit widenColumn() puts on a column, in pixels; longer text is elided when painted.
constexpr int widestColumn = 400;
constexpr int swatchSize = 10;
// 16 pixels: the swatch and the gap after it. The status column is widened by this amount and
// textRect() takes it off again, so both must use the same value.
constexpr int swatchRoom = swatchSize + textMargin;

QString escapedCell(QString text)
{
    // Backslashes go first. Done last, this step would also double the backslashes the other steps
    // put in: a tab would become \t and then \\t, which reads back as a backslash and a t.
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'\t', QStringLiteral("\\t"));
    text.replace(u'\n', QStringLiteral("\\n"));
    text.replace(u'\r', QStringLiteral("\\r"));
    return text;
}

} // namespace

TLogView::TLogView(TLogTableModel& model, QWidget* parent) : TPaintedView(parent), model_(model)
{
    setObjectName(QStringLiteral("logView"));
    setFocusPolicy(Qt::StrongFocus);
    TSteadyScrollBar::install(*this);
    viewport()->setAutoFillBackground(false);
    // Every paint fills what it repaints, so that following the run can
    // move the rows it has and paint the new ones alone.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    quietScrolling_ = std::make_unique<TQuietScrolling>(std::vector {verticalScrollBar(), horizontalScrollBar()});
    rowHeight_ = fontMetrics().height() + 6;
    startOver();
}

TLogView::~TLogView() = default;

int TLogView::rowCount() const
{
    return model_.rowCount();
}

// Column widths come from texts whose width is known in advance (headers,
// the tick numbers a full log reaches, the status words) and from the
// names the log has, each measured once: measuring rows would cost more
// than the ticks that wrote them.
void TLogView::sizeColumnsToFixedTexts()
{
    // widenColumn() never narrows a column, so widths left from the former log would stay without
    // this.
    widths_.fill(0);
    for (int column = 0; column < columnCount; ++column)
        widenColumn(column, model_.headerData(column, Qt::Horizontal).toString());
    widenColumn(TLogTableModel::tickColumn, QStringLiteral("8888888"));
    widenColumn(TLogTableModel::priorityColumn, QStringLiteral("-32768"));
    for (const char* word : {"Выполняется", "Ожидает", "Готов"})
        widenColumn(TLogTableModel::statusColumn, QString::fromUtf8(word));
    // Added after the last word is measured: widenColumn() compares text widths alone, so room
    // added earlier would be swallowed by a wider word.
    widths_[TLogTableModel::statusColumn] += swatchRoom;
}

// Each name is measured once, when a row first has it. A time is measured
// when its length changes, its digits as eights like the ticks': every
// time text is then as wide as any other in the same format. (Measuring
// the newest at every refresh shaped it, a thirtieth of the window's time
// at 1 ms ticks.)
void TLogView::widenForNewTexts()
{
    for (; measuredNames_ < model_.nameCount(); ++measuredNames_)
        widenColumn(TLogTableModel::nameColumn, model_.nameText(measuredNames_));
    if (rowCount() == 0)
        return;
    QString time = model_.text(rowCount() - 1, TLogTableModel::timeColumn);
    if (time.size() == measuredTimeLength_)
        return;
    measuredTimeLength_ = static_cast<int>(time.size());
    for (QChar& each : time) {
        if (each.isDigit())
            each = u'8';
    }
    widenColumn(TLogTableModel::timeColumn, time);
}

void TLogView::widenColumn(int column, const QString& text)
{
    int& width = widths_[static_cast<std::size_t>(column)];
    // With a padding of 16, a text 50 wide asks for 66, which leaves a column of 80 as it is; a
    // text 500 wide asks for 516 and gets 400.
    width = std::max(width, std::min(widestColumn, fontMetrics().horizontalAdvance(text) + cellPadding));
}

int TLogView::contentWidth() const
{
    return columnLeft(columnCount);
}

// Measured from the start of the content, before horizontal scrolling. Passing columnCount is
// allowed and gives the width of all columns together.
int TLogView::columnLeft(int column) const
{
    int left = 0;
    for (int c = 0; c < column; ++c)
        left += widths_[static_cast<std::size_t>(c)];
    return left;
}

int TLogView::topRow() const
{
    return verticalScrollBar()->value();
}

int TLogView::fullyVisibleRows() const
{
    // A row cut by the bottom edge doesn't count: a viewport 310 high with rows of 20 gives 290 /
    // 20 = 14. The minimum of 1 keeps paging and scrollToRow() working in a viewport lower than
    // that.
    return std::max(1, (viewport()->height() - headerHeight()) / rowHeight_);
}

bool TLogView::followsNewest() const
{
    // Also true when all rows fit, as the maximum is then 0, so a log that starts empty is
    // followed from its first row.
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

// Sideways in pixels, 20 at a step.
void TLogView::updateScrollBars()
{
    fitScrollBar(verticalScrollBar(), rowCount(), fullyVisibleRows());
    fitScrollBar(horizontalScrollBar(), contentWidth(), viewport()->width(), 20);
}

void TLogView::refresh()
{
    const bool following = followsNewest();
    const int firstNew = rowCount();
    if (!model_.refresh())
        return;
    const auto widthsBefore = widths_;
    widenForNewTexts();
    quietScrolling_->update([&] {
        updateScrollBars();
        if (following)
            verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    });
    if (widths_ != widthsBefore)
        viewport()->update();
    else {
        // The new rows, and the room under the last one they may take.
        const int top = std::max(headerHeight(), headerHeight() + (firstNew - topRow()) * rowHeight_);
        viewport()->update(QRect(0, top, viewport()->width(), viewport()->height() - top));
    }
    announceRows(this, true, firstNew, rowCount() - 1);
}

void TLogView::startOver()
{
    model_.startOver();
    anchor_ = current_ = -1;
    measuredNames_ = 0;
    measuredTimeLength_ = -1;
    sizeColumnsToFixedTexts();
    widenForNewTexts();
    updateScrollBars();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    viewport()->update();
}

void TLogView::resizeEvent(QResizeEvent* event)
{
    const bool following = followsNewest();
    TPaintedView::resizeEvent(event);
    if (following)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

// Up and down, the rows move under the header that stays, and the rows
// that come into view are painted.
void TLogView::scrollContentsBy(int dx, int dy)
{
    if (dx != 0) {
        viewport()->update();
        return;
    }
    const QRect rows = rowsArea();
    const int moved = dy * rowHeight_;
    // Qt repaints the whole viewport, header and all, for a move past its height.
    if (std::abs(moved) >= rows.height()) {
        viewport()->update(rows);
        return;
    }
    viewport()->scroll(0, moved, rows);
    if (moved < 0)
        viewport()->update(QRect(0, rows.bottom() + 1 + moved - rowHeight_, rows.width(), rowHeight_ - moved));
    else
        viewport()->update(QRect(0, rows.top(), rows.width(), moved + rowHeight_));
}

QRect TLogView::rowsArea() const
{
    return {0, headerHeight(), viewport()->width(), viewport()->height() - headerHeight()};
}

void TLogView::changeEvent(QEvent* event)
{
    TPaintedView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        texts_.clear();
        viewport()->update();
    }
}

QRect TLogView::cellRect(int row, int column) const
{
    // Rows above the top one are refused here because the formula below would put them under or
    // over the header. Rows and columns past the other edges fall to the intersection test, which
    // keeps the full rectangle of a cell that is partly in view.
    if (row < topRow() || row >= rowCount() || column < 0 || column >= columnCount)
        return {};
    const int top = headerHeight() + (row - topRow()) * rowHeight_;
    const QRect rect(columnLeft(column) - horizontalScrollBar()->value(), top, columnWidth(column), rowHeight_);
    return rect.intersects(viewport()->rect()) ? rect : QRect();
}

QRect TLogView::textRect(int row, int column) const
{
    const QRect cell = cellRect(row, column);
    if (!cell.isValid())
        return {};
    const int swatch = column == TLogTableModel::statusColumn ? swatchRoom : 0;
    return cell.adjusted(textMargin + swatch, 0, -textMargin, 0);
}

int TLogView::rowAt(int y) const
{
    // Without this test a y just above the rows would count as the top row, since integer division
    // rounds -5 / 20 to 0. Below the header, with rows of 20 and row 5 on top, y = 65 gives 5 + 45
    // / 20 = 7.
    if (y < headerHeight())
        return -1;
    const int row = topRow() + (y - headerHeight()) / rowHeight_;
    return row < rowCount() ? row : -1;
}

// The rows that the rectangles to repaint cross, and the header if they
// reach it; the painter clips each to what is repainted.
void TLogView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    texts_.prepare(painter);
    const QRect area = event->region().boundingRect();
    painter.setClipRegion(event->region());
    const int first = topRow() + std::max(0, area.top() - headerHeight()) / rowHeight_;
    const int last = std::min({rowCount() - 1, topRow() + fullyVisibleRows(),
        topRow() + std::max(0, area.bottom() - headerHeight()) / rowHeight_});
    // Below the rows: each row fills its own line, the header its own.
    const int rowsEnd = headerHeight() + (std::max(last, first - 1) - topRow() + 1) * rowHeight_;
    painter.fillRect(
        area & QRect(0, rowsEnd, viewport()->width(), viewport()->height()), palette().color(QPalette::Base));
    for (int row = first; row <= last; ++row)
        paintRow(painter, row);
    if (area.top() < headerHeight())
        paintHeader(painter);
}

void TLogView::paintHeader(QPainter& painter)
{
    const int left = -horizontalScrollBar()->value();
    painter.fillRect(0, 0, viewport()->width(), headerHeight(), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, headerHeight() - 1, viewport()->width(), headerHeight() - 1);
    for (int column = 0; column < columnCount; ++column) {
        // One pixel short of the header's height, so that separators and titles end above the line
        // along its bottom.
        const QRect rect(left + columnLeft(column), 0, columnWidth(column), headerHeight() - 1);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(rect.topRight(), rect.bottomRight());
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(rect.adjusted(textMargin, 0, -textMargin, 0), Qt::AlignLeft | Qt::AlignVCenter,
            model_.headerData(column, Qt::Horizontal).toString());
    }
}

// A cell's text is drawn from its pixmap: most of the texts in view (the
// names, priorities, status words, the tick of a tick's rows) repeat. Only
// a name can be wider than its column; the other columns were sized to
// their widest texts, so eliding them would only measure them again.
void TLogView::paintRow(QPainter& painter, int row)
{
    const auto [first, last] = selection();
    const bool selected = row >= first && row <= last;
    const QRect line(0, headerHeight() + (row - topRow()) * rowHeight_, viewport()->width(), rowHeight_);
    const QColor background = palette().color(selected ? QPalette::Highlight
            : row % 2                                  ? QPalette::AlternateBase
                                                       : QPalette::Base);
    const QColor pen = palette().color(selected ? QPalette::HighlightedText : QPalette::Text);
    painter.fillRect(line, background);
    for (int column = 0; column < columnCount; ++column) {
        const QRect rect = cellRect(row, column);
        if (!rect.isValid())
            continue;
        if (column == TLogTableModel::statusColumn) {
            const QRect swatch(rect.left() + textMargin, rect.center().y() - swatchSize / 2, swatchSize, swatchSize);
            painter.fillRect(swatch, model_.statusColour(row));
        }
        const Qt::Alignment alignment
            = (TLogTableModel::alignedRight(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        texts_.draw(painter, textRect(row, column), static_cast<int>(alignment),
            shownPart(model_.text(row, column), 200), pen, background, column == TLogTableModel::nameColumn);
    }
    if (row == current_ && hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
        painter.drawRect(line.adjusted(0, 0, -1, -1));
        const QRect cell = cellRect(row, currentColumn_);
        if (cell.isValid())
            painter.drawRect(cell.adjusted(1, 1, -2, -2));
    }
}

std::pair<int, int> TLogView::selection() const
{
    if (current_ < 0)
        return {-1, -1};
    // The anchor may lie on either side of the current row: anchor 8 and current 3 give {3, 8}.
    // Both are -1 or both are set, which moveCurrent() and selectRows() maintain.
    return {std::min(anchor_, current_), std::max(anchor_, current_)};
}

void TLogView::selectRows(int first, int last)
{
    if (first > last || first < 0 || last >= rowCount())
        return;
    anchor_ = last;
    current_ = first;
    scrollToRow(last);
    scrollToRow(first);
    viewport()->update();
    announceCurrentCell(this, current_, currentColumn_);
}

void TLogView::scrollToRow(int row)
{
    scrollIntoView(verticalScrollBar(), row, row, fullyVisibleRows());
}

void TLogView::moveCurrent(int row, bool extend)
{
    if (rowCount() == 0)
        return;
    current_ = std::clamp(row, 0, rowCount() - 1);
    if (!extend || anchor_ < 0)
        anchor_ = current_;
    scrollToRow(current_);
    viewport()->update();
    announceCurrentCell(this, current_, currentColumn_);
    emit currentRowChanged(current_);
}

// Walks the rows of the range, not Qt's indexes: a selection of a million
// rows would be five million indexes.
QString TLogView::selectedRowsAsTsv() const
{
    const auto [first, last] = selection();
    QString tsv;
    // The test for row >= 0 is what stops the loop without a selection, as -1 <= -1 alone would
    // let it read row -1.
    for (int row = first; row >= 0 && row <= last; ++row) {
        for (int column = 0; column < columnCount; ++column) {
            if (column > 0)
                tsv += u'\t';
            tsv += escapedCell(model_.text(row, column));
        }
        tsv += u'\n';
    }
    return tsv;
}

void TLogView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(selectedRowsAsTsv());
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectRows(0, rowCount() - 1);
        return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    const int row = std::max(current_, 0);
    switch (event->key()) {
    case Qt::Key_Up: moveCurrent(row - 1, extend); break;
    case Qt::Key_Down: moveCurrent(current_ + 1, extend); break;
    case Qt::Key_PageUp: moveCurrent(row - fullyVisibleRows(), extend); break;
    case Qt::Key_PageDown: moveCurrent(row + fullyVisibleRows(), extend); break;
    case Qt::Key_Left: moveCurrentColumn(currentColumn_ - 1); break;
    case Qt::Key_Right: moveCurrentColumn(currentColumn_ + 1); break;
    case Qt::Key_Home:
        if (!control)
            moveCurrentColumn(0);
        else
            moveCurrent(0, extend);
        break;
    case Qt::Key_End:
        if (!control)
            moveCurrentColumn(columnCount - 1);
        else
            moveCurrent(rowCount() - 1, extend);
        break;
    default: TPaintedView::keyPressEvent(event); return;
    }
}

void TLogView::mousePressEvent(QMouseEvent* event)
{
    const int row = rowAt(event->position().toPoint().y());
    if (row >= 0)
        moveCurrent(row, event->modifiers() & Qt::ShiftModifier);
}

void TLogView::mouseMoveEvent(QMouseEvent* event)
{
    const int row = rowAt(event->position().toPoint().y());
    // During a move buttons() tells what is held down; button() is Qt::NoButton then. Over the
    // header or below the last row the selection stays as it was.
    if ((event->buttons() & Qt::LeftButton) && row >= 0)
        moveCurrent(row, true);
}

void TLogView::focusInEvent(QFocusEvent* event)
{
    TPaintedView::focusInEvent(event);
    viewport()->update();
    announceCurrentCell(this, current_, currentColumn_);
}

// A cut name shows whole when the pointer rests on it.
TPaintedView::TTip TLogView::tipAt(QPoint pos) const
{
    const int row = rowAt(pos.y());
    const QRect name = cellRect(row, TLogTableModel::nameColumn);
    if (row < 0 || !name.contains(pos))
        return {};
    return {model_.index(row, TLogTableModel::nameColumn).data(Qt::ToolTipRole).toString(), name};
}

// The columns stay in view as the horizontal scroll bar shows them; the
// cell is told with its column's header.
void TLogView::moveCurrentColumn(int column)
{
    if (current_ < 0)
        moveCurrent(0, false);
    currentColumn_ = std::clamp(column, 0, columnCount - 1);
    const int left = columnLeft(currentColumn_);
    scrollIntoView(horizontalScrollBar(), left, left + columnWidth(currentColumn_) - 1, viewport()->width());
    viewport()->update();
    announceCurrentCell(this, current_, currentColumn_);
}

#include "timelineview.h"

#include "accessibleevents.h"
#include "qtext.h"
#include "quietscrolling.h"
#include "statuscolours.h"
#include "steadyscrollbar.h"
#include "taskstatistics.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace {

constexpr std::array<TTimelineView::TZoom, 25> zoomTable {{{32, 1}, {24, 1}, {16, 1}, {12, 1}, {8, 1}, {6, 1}, {4, 1},
    {4, 2}, {4, 5}, {4, 10}, {4, 20}, {4, 50}, {4, 100}, {4, 200}, {4, 500}, {4, 1000}, {4, 2000}, {4, 5000},
    {4, 10000}, {4, 20000}, {4, 50000}, {4, 100000}, {4, 200000}, {4, 500000}, {4, 1000000}}};
constexpr int narrowestLabel = 60;
constexpr int widestLabel = 180;
constexpr int labelPadding = 8;
constexpr int axisLabelSpacing = 64;
const QColor newestMarkerColour(0xc0, 0x10, 0x10);

const QString& letterOf(TTaskStatus status)
{
    static const std::array<QString, 3> letters = [] {
        std::array<QString, 3> made;
        for (const TTaskStatus each : {TTaskStatus::running, TTaskStatus::waiting, TTaskStatus::ready})
            made[static_cast<std::size_t>(each)] = QString::fromUtf8(statusWord(each)).left(1);
        return made;
    }();
    return letters[static_cast<std::size_t>(status)];
}

} // namespace

TTimelineView::TTimelineView(
    const TStatusLog& log, const TTaskStatistics& statistics, QWidget* parent, TEventThrottle::Clock clock)
    : TPaintedView(parent), log_(log), statistics_(statistics), cells_(log, statistics),
      newestTickAnnouncer_(
          std::chrono::milliseconds(announcementPeriodMs), [this] { announce(this, QAccessible::DescriptionChanged); },
          std::move(clock))
{
    setObjectName(QStringLiteral("timelineView"));
    setFocusPolicy(Qt::StrongFocus);
    TSteadyScrollBar::install(*this);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // Every paint fills what it repaints, so that following the run can
    // move the pixels it has and paint the new ticks alone.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    quietScrolling_ = std::make_unique<TQuietScrolling>(std::vector {horizontalScrollBar(), verticalScrollBar()});
    startOver();
}

TTimelineView::~TTimelineView() = default;

int TTimelineView::zoomLevels()
{
    return static_cast<int>(zoomTable.size());
}

TTimelineView::TZoom TTimelineView::zoomOf(int level)
{
    return zoomTable[static_cast<std::size_t>(level)];
}

TTimelineView::TZoom TTimelineView::zoom() const
{
    return zoomOf(zoomLevel_);
}

int TTimelineView::bands() const
{
    return (ticks_ + zoom().ticksPerBand - 1) / zoom().ticksPerBand;
}

std::pair<int, int> TTimelineView::ticksOfBand(int band) const
{
    const int first = band * zoom().ticksPerBand + 1;
    return {first, std::min(ticks_, first + zoom().ticksPerBand - 1)};
}

int TTimelineView::bandOfTick(int tick) const
{
    return std::max(0, tick - 1) / zoom().ticksPerBand;
}

int TTimelineView::firstVisibleBand() const
{
    return horizontalScrollBar()->value();
}

int TTimelineView::firstVisibleLane() const
{
    return verticalScrollBar()->value();
}

int TTimelineView::visibleBands() const
{
    return std::max(1, (viewport()->width() - labelWidth_) / zoom().cellWidth);
}

int TTimelineView::visibleLanes() const
{
    return std::max(1, (viewport()->height() - axisHeight) / laneHeight);
}

bool TTimelineView::followsNewest() const
{
    return horizontalScrollBar()->value() >= horizontalScrollBar()->maximum();
}

QString TTimelineView::laneName(int lane) const
{
    return toQString(statistics_.records()[static_cast<std::size_t>(lane)].task->name);
}

void TTimelineView::refresh()
{
    const bool following = followsNewest();
    const int lanesBefore = lanes_;
    const int bandsBefore = bands();
    const int ticksBefore = ticks_;
    const int labelWidthBefore = labelWidth_;
    const int finishedBefore = finishedAtTick_;
    ticks_ = statistics_.ticks();
    lanes_ = static_cast<int>(statistics_.records().size());
    if (lanes_ != lanesBefore)
        updateLabelWidth(lanesBefore);
    finishedAtTick_ = tickAllLeft();
    quietScrolling_->update([&] {
        updateScrollBars();
        follow(following);
    });
    if (lanes_ != lanesBefore || labelWidth_ != labelWidthBefore || finishedAtTick_ != finishedBefore
        || finishedAtTick_ > 0 || ticks_ < ticksBefore)
        viewport()->update();
    else {
        updateNewTicks(ticksBefore);
        updateRenamedLabels();
    }
    announceNewestTick(bandsBefore);
}

// From the band that was the newest (its marker goes, a band of many ticks
// may have gained some) to the right edge, the axis over them included.
void TTimelineView::updateNewTicks(int ticksBefore)
{
    if (ticks_ == ticksBefore)
        return;
    const int left = std::max(labelWidth_, bandLeft(bandOfTick(ticksBefore)));
    viewport()->update(QRect(left, 0, viewport()->width() - left, viewport()->height()));
}

QRect TTimelineView::labelRect(int lane) const
{
    return {labelPadding / 2, axisHeight + (lane - firstVisibleLane()) * laneHeight, labelWidth_ - labelPadding,
        laneHeight};
}

void TTimelineView::updateRenamedLabels()
{
    const auto& records = statistics_.records();
    const int lastLane = std::min(lanes_ - 1, firstVisibleLane() + visibleLanes());
    for (int lane = firstVisibleLane(); lane <= lastLane; ++lane) {
        const auto at = static_cast<std::size_t>(lane);
        if (at >= shownNames_.size() || shownNames_[at] != records[at].task->name)
            viewport()->update(0, labelRect(lane).top(), labelWidth_, laneHeight);
    }
}

int TTimelineView::tickAllLeft() const
{
    int last = 0;
    for (const TTaskRecord& record : statistics_.records()) {
        if (!record.leftAtTick)
            return 0;
        last = std::max(last, *record.leftAtTick);
    }
    return last;
}

// Following the newest tick stops at the end of the run, on its last tick,
// and takes up again when a task is added, unless the user scrolled away.
void TTimelineView::follow(bool following)
{
    QScrollBar* bar = horizontalScrollBar();
    if (finishedAtTick_ > 0) {
        if (following) {
            bar->setValue(std::clamp(bandOfTick(finishedAtTick_) - visibleBands() + 2, 0, bar->maximum()));
            followAfterFinish_ = true;
            heldBand_ = bar->value();
        } else if (bar->value() != heldBand_)
            followAfterFinish_ = false;
        return;
    }
    const bool resume = std::exchange(followAfterFinish_, false) && bar->value() == heldBand_;
    if (following || resume)
        bar->setValue(bar->maximum());
}

QString TTimelineView::finishedText() const
{
    return finishedAtTick_ > 0 ? QStringLiteral("Все задачи завершены на такте %1").arg(finishedAtTick_) : QString();
}

// Assistive technology hears of the new ticks at most twice a second: more
// often, a screen reader would speak of nothing else.
void TTimelineView::announceNewestTick(int bandsBefore)
{
    if (!QAccessible::isActive() || ticks_ == 0)
        return;
    if (bands() > bandsBefore)
        announceRows(this, true, bandsBefore, bands() - 1);
    newestTickAnnouncer_.request();
}

void TTimelineView::startOver()
{
    ticks_ = 0;
    lanes_ = 0;
    finishedAtTick_ = 0;
    followAfterFinish_ = false;
    labelWidth_ = narrowestLabel;
    cursorLane_ = 0;
    cursorBand_ = 0;
    shownNames_.clear();
    refresh();
    viewport()->update();
}

// Only the lanes new since the last refresh are measured.
void TTimelineView::updateLabelWidth(int fromLane)
{
    for (int lane = fromLane; lane < lanes_ && labelWidth_ < widestLabel; ++lane) {
        const int width = fontMetrics().horizontalAdvance(shownPart(laneName(lane), 64)) + 2 * labelPadding;
        labelWidth_ = std::clamp(width, labelWidth_, widestLabel);
    }
}

void TTimelineView::updateScrollBars()
{
    fitScrollBar(horizontalScrollBar(), bands(), visibleBands());
    fitScrollBar(verticalScrollBar(), lanes_, visibleLanes());
}

// Sideways, the cells and the axis move and the band that comes into view
// is painted; the labels stay. A number of the axis whose band went out of
// view at the left goes with it.
void TTimelineView::scrollContentsBy(int dx, int dy)
{
    if (dy != 0 || finishedAtTick_ > 0) {
        viewport()->update();
        return;
    }
    const int width = viewport()->width();
    const int moved = dx * zoom().cellWidth;
    const QRect cells(labelWidth_, 0, width - labelWidth_, viewport()->height());
    // Qt repaints the whole viewport, labels and all, for a move past its width.
    if (std::abs(moved) >= cells.width()) {
        viewport()->update(cells);
        return;
    }
    viewport()->scroll(moved, 0, cells);
    viewport()->update(QRect(labelWidth_, 0, widestAxisNumber_ + labelPadding, axisHeight));
    const int cell = zoom().cellWidth;
    if (moved < 0)
        viewport()->update(QRect(width + moved - cell, 0, cell - moved, viewport()->height()));
    else
        viewport()->update(QRect(labelWidth_, 0, moved + cell, viewport()->height()));
}

void TTimelineView::changeEvent(QEvent* event)
{
    TPaintedView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        texts_.clear();
        widestAxisNumber_ = 0;
        viewport()->update();
    }
}

int TTimelineView::bandLeft(int band) const
{
    return labelWidth_ + (band - firstVisibleBand()) * zoom().cellWidth;
}

QRect TTimelineView::cellRect(int lane, int band) const
{
    if (lane < firstVisibleLane() || lane >= lanes_ || band < firstVisibleBand() || band >= bands())
        return {};
    const QRect cell(
        bandLeft(band), axisHeight + (lane - firstVisibleLane()) * laneHeight, zoom().cellWidth, laneHeight);
    return cell.left() < viewport()->width() && cell.top() < viewport()->height() ? cell : QRect();
}

TTimelineCell TTimelineView::cellAt(int lane, int band) const
{
    const auto [first, last] = ticksOfBand(band);
    return cells_.cell(lane, first, last);
}

QPoint TTimelineView::cellUnder(QPoint pos) const
{
    if (pos.x() < labelWidth_ || pos.y() < axisHeight)
        return {-1, -1};
    const int band = firstVisibleBand() + (pos.x() - labelWidth_) / zoom().cellWidth;
    const int lane = firstVisibleLane() + (pos.y() - axisHeight) / laneHeight;
    return band < bands() && lane < lanes_ ? QPoint(band, lane) : QPoint(-1, -1);
}

QString TTimelineView::describe(int lane, int band) const
{
    if (lane < 0 || lane >= lanes_ || band < 0 || band >= bands())
        return {};
    const auto [first, last] = ticksOfBand(band);
    const TTimelineCell cell = cellAt(lane, band);
    const QString ticks
        = first == last ? QStringLiteral("такт %1").arg(first) : QStringLiteral("такты %1–%2").arg(first).arg(last);
    if (!cell.listed)
        return QStringLiteral("%1, %2, нет в списке").arg(ticks, laneName(lane));
    const QString status = toQString(statusWord(cell.status));
    return QStringLiteral("%1, %2, %3, %4")
        .arg(ticks, shownPart(laneName(lane), 200), first == last ? status : status + QStringLiteral(" (чаще всего)"),
            toQString(log_.cell(3, cell.lastRow)));
}

// Each rectangle to repaint is painted as the whole view would be there:
// the same layers in the same order, leaving out what lies outside it.
void TTimelineView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    texts_.prepare(painter);
    if (widestAxisNumber_ == 0)
        widestAxisNumber_ = fontMetrics().horizontalAdvance(QStringLiteral("88888888"));
    for (const QRect& area : event->region()) {
        painter.setClipRect(area);
        paintArea(painter, area);
    }
}

void TTimelineView::paintArea(QPainter& painter, const QRect& area)
{
    painter.fillRect(area, palette().color(QPalette::Base));
    const int cell = zoom().cellWidth;
    const int firstBand = firstVisibleBand();
    const int lastBand = std::min(bands() - 1, firstBand + visibleBands());
    const int firstLane = firstVisibleLane();
    const int lastLane = std::min(lanes_ - 1, firstLane + visibleLanes());
    const int fromBand = firstBand + std::max(0, area.left() - labelWidth_) / cell;
    const int toBand = std::min(lastBand, firstBand + std::max(0, area.right() - labelWidth_) / cell);
    const int fromLane = firstLane + std::max(0, area.top() - axisHeight) / laneHeight;
    const int toLane = std::min(lastLane, firstLane + std::max(0, area.bottom() - axisHeight) / laneHeight);
    if (toLane >= fromLane && area.right() >= labelWidth_ && area.bottom() >= axisHeight) {
        bandCells_.resize(static_cast<std::size_t>(toLane - fromLane + 1));
        for (int band = fromBand; band <= toBand; ++band)
            paintBand(painter, band, fromLane, bandCells_);
    }
    paintNewestMarker(painter);
    paintFinished(painter, area);
    paintCursor(painter);
    if (area.left() < labelWidth_)
        paintLabels(painter, fromLane, toLane);
    if (area.top() < axisHeight)
        paintAxis(painter, area, firstBand, lastBand);
}

void TTimelineView::paintBand(QPainter& painter, int band, int firstLane, std::span<TTimelineCell> cells)
{
    const auto [first, last] = ticksOfBand(band);
    cells_.band(first, last, firstLane, cells);
    const int gap = zoom().cellWidth >= 6 ? 1 : 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i].listed)
            continue;
        const QRect rect = cellRect(firstLane + static_cast<int>(i), band).adjusted(0, 1, -gap, -1);
        const TStatusColours colours = statusColours(cells[i].status, palette().color(QPalette::Base));
        if (zoom().cellWidth >= letteredWidth)
            texts_.draw(painter, rect, Qt::AlignCenter, letterOf(cells[i].status), colours.ink, colours.fill);
        else
            painter.fillRect(rect, colours.fill);
    }
}

// A label is painted from the name as it was elided last, until the name
// or the width changes.
void TTimelineView::paintLabels(QPainter& painter, int firstLane, int lastLane)
{
    const QColor window = palette().color(QPalette::Window);
    painter.fillRect(0, 0, labelWidth_, viewport()->height(), window);
    const auto& records = statistics_.records();
    shownNames_.resize(records.size());
    for (int lane = firstLane; lane <= lastLane; ++lane) {
        const std::string& name = records[static_cast<std::size_t>(lane)].task->name;
        shownNames_[static_cast<std::size_t>(lane)] = name;
        texts_.draw(painter, labelRect(lane), Qt::AlignLeft | Qt::AlignVCenter, shownPart(toQString(name), 200),
            palette().color(QPalette::WindowText), window, true);
    }
}

void TTimelineView::paintAxis(QPainter& painter, const QRect& area, int firstBand, int lastBand)
{
    painter.fillRect(0, 0, viewport()->width(), axisHeight, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    if (area.left() < labelWidth_)
        painter.drawText(QRect(labelPadding / 2, 0, labelWidth_ - labelPadding, axisHeight),
            Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Такт"));
    const int every = std::max(1, (axisLabelSpacing + zoom().cellWidth - 1) / zoom().cellWidth);
    for (int band = firstBand - firstBand % every; band <= lastBand; band += every) {
        if (band < firstBand)
            continue;
        const int x = bandLeft(band);
        if (x > area.right() || x + widestAxisNumber_ < area.left())
            continue;
        painter.drawLine(x, axisHeight - 5, x, axisHeight - 1);
        painter.drawText(x + 2, axisHeight - 6, QString::number(ticksOfBand(band).first));
    }
}

void TTimelineView::paintNewestMarker(QPainter& painter)
{
    if (ticks_ == 0)
        return;
    const int band = bandOfTick(ticks_);
    if (band < firstVisibleBand() || band > firstVisibleBand() + visibleBands())
        return;
    const int x = bandLeft(band) + zoom().cellWidth - 1;
    painter.fillRect(x - 1, axisHeight, 2, viewport()->height() - axisHeight, newestMarkerColour);
}

// After the last tick of the run, where the lanes are empty.
void TTimelineView::paintFinished(QPainter& painter, const QRect& area)
{
    if (finishedAtTick_ == 0)
        return;
    const int x = bandLeft(bandOfTick(finishedAtTick_) + 1);
    if (x >= viewport()->width())
        return;
    painter.fillRect(x, axisHeight, 1, viewport()->height() - axisHeight, palette().color(QPalette::Text));
    const QRect text(std::max(x, labelWidth_) + labelPadding, axisHeight, viewport()->width(), laneHeight);
    if (!text.intersects(area))
        return;
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, finishedText());
}

// Around the cell, not inside it, so that a narrow cell keeps its colour.
void TTimelineView::paintCursor(QPainter& painter)
{
    const QRect rect = cellRect(cursorLane_, cursorBand_);
    if (!rect.isValid())
        return;
    painter.setPen(QPen(palette().color(QPalette::Text), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(-1, -1, -1, -1));
    if (hasFocus())
        painter.drawRect(rect.adjusted(-2, -2, 0, 0));
}

void TTimelineView::moveCursor(int lane, int band)
{
    cursorLane_ = std::clamp(lane, 0, std::max(0, lanes_ - 1));
    cursorBand_ = std::clamp(band, 0, std::max(0, bands() - 1));
    scrollIntoView(horizontalScrollBar(), cursorBand_, cursorBand_, visibleBands());
    scrollIntoView(verticalScrollBar(), cursorLane_, cursorLane_, visibleLanes());
    viewport()->update();
    announceCurrentCell(this, cursorBand_, cursorLane_);
    emit cellDescribed(describe(cursorLane_, cursorBand_));
    emit cursorMoved(cursorLane_, cursorBand_);
}

void TTimelineView::chooseCursorCell()
{
    if (lanes_ == 0 || bands() == 0)
        return;
    const auto [first, last] = ticksOfBand(cursorBand_);
    emit ticksChosen(first, last);
}

void TTimelineView::setZoomLevel(int level)
{
    const int tick = ticksOfBand(cursorBand_).first;
    zoomAround(level, tick, std::clamp(bandLeft(cursorBand_), labelWidth_, std::max(labelWidth_, viewport()->width())));
}

void TTimelineView::zoomBy(int steps)
{
    setZoomLevel(zoomLevel_ - steps);
}

// The tick at `x` stays at `x`, and the cursor on the band holding its tick.
void TTimelineView::zoomAround(int level, int tick, int x)
{
    level = std::clamp(level, 0, zoomLevels() - 1);
    if (level == zoomLevel_)
        return;
    const int cursorTick = ticksOfBand(cursorBand_).first;
    const bool following = followsNewest();
    zoomLevel_ = level;
    updateScrollBars();
    horizontalScrollBar()->setValue(
        following ? horizontalScrollBar()->maximum() : bandOfTick(tick) - (x - labelWidth_) / zoom().cellWidth);
    cursorBand_ = std::min(bandOfTick(cursorTick), std::max(0, bands() - 1));
    viewport()->update();
}

void TTimelineView::keyPressEvent(QKeyEvent* event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        if (!control)
            break;
        zoomBy(1);
        return;
    case Qt::Key_Minus:
        if (!control)
            break;
        zoomBy(-1);
        return;
    case Qt::Key_Left: moveCursor(cursorLane_, cursorBand_ - 1); return;
    case Qt::Key_Right: moveCursor(cursorLane_, cursorBand_ + 1); return;
    case Qt::Key_Up: moveCursor(cursorLane_ - 1, cursorBand_); return;
    case Qt::Key_Down: moveCursor(cursorLane_ + 1, cursorBand_); return;
    case Qt::Key_PageUp: moveCursor(cursorLane_ - visibleLanes(), cursorBand_); return;
    case Qt::Key_PageDown: moveCursor(cursorLane_ + visibleLanes(), cursorBand_); return;
    case Qt::Key_Home: moveCursor(control ? 0 : cursorLane_, 0); return;
    case Qt::Key_End: moveCursor(control ? lanes_ - 1 : cursorLane_, bands() - 1); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: chooseCursorCell(); return;
    default: break;
    }
    TPaintedView::keyPressEvent(event);
}

void TTimelineView::mousePressEvent(QMouseEvent* event)
{
    const QPoint cell = cellUnder(event->position().toPoint());
    if (cell.x() < 0)
        return;
    moveCursor(cell.y(), cell.x());
    chooseCursorCell();
}

void TTimelineView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint cell = cellUnder(event->position().toPoint());
    if (cell.x() >= 0)
        emit cellDescribed(describe(cell.y(), cell.x()));
}

void TTimelineView::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        TPaintedView::wheelEvent(event);
        return;
    }
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0)
        return;
    const int x = std::max(labelWidth_, static_cast<int>(event->position().x()));
    const int tick = ticksOfBand(firstVisibleBand() + (x - labelWidth_) / zoom().cellWidth).first;
    zoomAround(zoomLevel_ - steps, tick, x);
    event->accept();
}

TPaintedView::TTip TTimelineView::tipAt(QPoint pos) const
{
    const QPoint cell = cellUnder(pos);
    if (cell.x() < 0)
        return {};
    return {describe(cell.y(), cell.x()), cellRect(cell.y(), cell.x())};
}

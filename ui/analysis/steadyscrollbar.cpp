#include "steadyscrollbar.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <utility>

TSteadyScrollBar::TSteadyScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) { }

void TSteadyScrollBar::install(QAbstractScrollArea& area)
{
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        auto* bar = new TSteadyScrollBar(orientation);
        if (orientation == Qt::Horizontal)
            area.setHorizontalScrollBar(bar);
        else
            area.setVerticalScrollBar(bar);
        QObject::disconnect(bar, &QScrollBar::rangeChanged, &area, nullptr);
        QObject::connect(bar, &QScrollBar::rangeChanged, &area,
            [&area, wasEmpty = bar->minimum() >= bar->maximum()](int minimum, int maximum) mutable {
                const bool empty = minimum >= maximum;
                if (std::exchange(wasEmpty, empty) != empty)
                    QCoreApplication::postEvent(&area, new QEvent(QEvent::LayoutRequest));
            });
    }
}

TSteadyScrollBar::TLook TSteadyScrollBar::look() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
        minimum() == maximum(), value() == minimum(), value() == maximum(), isSliderDown()};
}

void TSteadyScrollBar::sliderChange(SliderChange change)
{
    if (change != SliderValueChange && change != SliderRangeChange && change != SliderStepsChange) {
        QScrollBar::sliderChange(change);
        return;
    }
    if (checkPending_)
        return;
    checkPending_ = true;
    QMetaObject::invokeMethod(this, &TSteadyScrollBar::repaintIfChanged, Qt::QueuedConnection);
}

void TSteadyScrollBar::repaintIfChanged()
{
    checkPending_ = false;
    const TLook now = look();
    if (painted_ == now)
        return;
    TLook moved = now;
    moved.slider = painted_ ? painted_->slider : QRect();
    if (painted_ && moved == *painted_ && painted_->slider.isValid() && now.slider.isValid())
        updateSliderEdges(painted_->slider, now.slider);
    else
        update();
}

// Only the slider moved or changed its length: the groove's pattern stays
// put under it and the slider's face is flat, so what differs is at its
// two ends, the bevels included. A timeline that follows a run shortens
// its slider at nearly every frame, and the bar painted whole took the
// largest part of the window's repaint.
void TSteadyScrollBar::updateSliderEdges(const QRect& before, const QRect& after)
{
    constexpr int bevel = 4;
    const bool horizontal = orientation() == Qt::Horizontal;
    auto span = [&](int a, int b) {
        const int low = std::min(a, b) - bevel;
        const int high = std::max(a, b) + bevel;
        if (horizontal)
            update(QRect(low, 0, high - low + 1, height()));
        else
            update(QRect(0, low, width(), high - low + 1));
    };
    if (horizontal) {
        if (before.left() != after.left())
            span(before.left(), after.left());
        if (before.right() != after.right())
            span(before.right(), after.right());
    } else {
        if (before.top() != after.top())
            span(before.top(), after.top());
        if (before.bottom() != after.bottom())
            span(before.bottom(), after.bottom());
    }
}

void TSteadyScrollBar::paintEvent(QPaintEvent* event)
{
    painted_ = look();
    QScrollBar::paintEvent(event);
}

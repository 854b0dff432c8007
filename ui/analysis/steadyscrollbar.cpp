#include "steadyscrollbar.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QStyle>
#include <QStyleOptionSlider>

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
    if (painted_ != look())
        update();
}

void TSteadyScrollBar::paintEvent(QPaintEvent* event)
{
    painted_ = look();
    QScrollBar::paintEvent(event);
}

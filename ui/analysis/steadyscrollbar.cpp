#include "steadyscrollbar.h"

#include <QStyle>
#include <QStyleOptionSlider>

TSteadyScrollBar::TSteadyScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) { }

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

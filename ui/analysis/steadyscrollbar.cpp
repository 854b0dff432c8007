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
    const TLook now = look();
    if (change == SliderValueChange || change == SliderRangeChange || change == SliderStepsChange) {
        if (asked_ == now)
            return;
    }
    asked_ = now;
    QScrollBar::sliderChange(change);
}

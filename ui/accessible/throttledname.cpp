#include "throttledname.h"

#include <QAccessible>

TThrottledAccessibleName::TThrottledAccessibleName(
    QWidget* widget, std::chrono::milliseconds gap, TEventThrottle::Clock clock)
    : widget_(widget), sender_(
                           gap, [this] { apply(); }, std::move(clock))
{
}

void TThrottledAccessibleName::set(const QString& name)
{
    if (name == newest_)
        return;
    newest_ = name;
    if (QAccessible::isActive())
        sender_.request();
    else
        apply();
}

void TThrottledAccessibleName::apply()
{
    if (widget_ && widget_->accessibleName() != newest_)
        widget_->setAccessibleName(newest_);
}

#include "quietscrolling.h"

#include <QAccessible>

TQuietScrolling::TQuietScrolling(
    std::vector<QScrollBar*> bars, std::chrono::milliseconds gap, TEventThrottle::Clock clock)
    : bars_(bars.begin(), bars.end()), moved_(bars.size(), false), sender_(
                                                                       gap, [this] { tellValues(); }, std::move(clock))
{
}

namespace {
void dropEvent(QAccessibleEvent*) { }
} // namespace

// Qt hands every event to an update handler, when one is installed, in
// place of the platform's bridge: one that drops them stands in meanwhile.
TQuietScrolling::TSilence::TSilence() : previous_(QAccessible::installUpdateHandler(dropEvent)) { }

TQuietScrolling::TSilence::~TSilence()
{
    QAccessible::installUpdateHandler(previous_);
}

std::vector<int> TQuietScrolling::values() const
{
    std::vector<int> values;
    for (const QPointer<QScrollBar>& bar : bars_)
        values.push_back(bar ? bar->value() : 0);
    return values;
}

void TQuietScrolling::offerChanges(const std::vector<int>& before)
{
    bool any = false;
    for (std::size_t i = 0; i < bars_.size(); ++i) {
        if (bars_[i] && bars_[i]->value() != before[i]) {
            moved_[i] = true;
            any = true;
        }
    }
    if (any && QAccessible::isActive())
        sender_.request();
}

void TQuietScrolling::tellValues()
{
    for (std::size_t i = 0; i < bars_.size(); ++i) {
        if (!moved_[i] || !bars_[i])
            continue;
        moved_[i] = false;
        QAccessibleValueChangeEvent event(bars_[i].data(), bars_[i]->value());
        QAccessible::updateAccessibility(&event);
    }
}

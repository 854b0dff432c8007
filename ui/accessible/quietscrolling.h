#pragma once

#include "eventthrottle.h"

#include <QAccessible>
#include <QPointer>
#include <QScrollBar>

#include <vector>

// The scroll bars of a view that follows a run by itself (the newest tick,
// the newest row): Qt tells assistive technology of every move of a
// scroll bar, at every frame of a fast run, which floods a screen reader.
// Moves made inside update() are not told as they happen; the newest value
// of each bar that moved is told afterwards, at most once per gap.
class TQuietScrolling {
public:
    static constexpr std::chrono::milliseconds defaultGap {500};

    explicit TQuietScrolling(std::vector<QScrollBar*> bars, std::chrono::milliseconds gap = defaultGap,
        TEventThrottle::Clock clock = TEventThrottle::steadyClock());

    // Runs `move`, which sets the bars' ranges and values, with no event
    // sent meanwhile; then offers what moved to the throttle.
    template <class Move> void update(Move&& move)
    {
        const std::vector<int> before = values();
        {
            const TSilence silence;
            move();
        }
        offerChanges(before);
    }

private:
    // Assistive technology hears of nothing while one lives.
    class TSilence {
    public:
        TSilence();
        ~TSilence();
        TSilence(const TSilence&) = delete;
        TSilence& operator=(const TSilence&) = delete;

    private:
        QAccessible::UpdateHandler previous_;
    };

    std::vector<int> values() const;
    void offerChanges(const std::vector<int>& before);
    void tellValues();

    std::vector<QPointer<QScrollBar>> bars_;
    std::vector<bool> moved_;
    TThrottledSender sender_;
};

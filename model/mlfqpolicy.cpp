#include "mlfqpolicy.h"

#include "russianplural.h"

#include <deque>
#include <vector>

namespace {

// Why a task is where it is.
enum class TMlfqCause { arrived, sliceUsed, movedDown, stayedAtBottom, boosted, unblocked };

struct TMlfqState {
    bool listed = false;
    bool blocked = false;
    int level = 0; // 0 is the top
    int sliceLeft = 0; // ticks
    int allotmentLeft = 0; // slices
    TMlfqCause cause = TMlfqCause::arrived;
};

std::string ticksWord(int count)
{
    return pluralForm(count, "такт", "такта", "тактов");
}

std::string listText(const std::vector<int>& list)
{
    std::string text;
    for (const int value : list)
        text += (text.empty() ? "" : ",") + std::to_string(value);
    return text;
}

// The queues hold the listed unblocked tasks; the head of each is the one
// that runs when its level is the highest with tasks, and it stays the head
// until its slice is used up, so a task pre-empted by a higher level goes
// on with the rest of its slice later.
class TMlfqPolicy : public TPolicy {
public:
    explicit TMlfqPolicy(const TMlfqOptions& options)
        : options_(options), queues_(static_cast<std::size_t>(options.levels))
    {
    }
    std::unique_ptr<TPolicy> clone() const override { return std::make_unique<TMlfqPolicy>(*this); }

    TPolicyChoice choose(std::span<const TPolicyTask>, int) override
    {
        TPolicyChoice choice;
        for (const std::deque<int>& queue : queues_) {
            for (const int lane : queue) {
                (choice.lane < 0 ? choice.lane : choice.runnerUp) = lane;
                if (choice.runnerUp >= 0)
                    return choice;
            }
        }
        return choice;
    }

    bool ran(std::span<const TPolicyTask>, int lane, bool finished) override
    {
        ++ticks_;
        bool goesOn = true;
        if (lane >= 0 && !finished)
            goesOn = spendTick(lane);
        if (options_.boost > 0 && ticks_ % options_.boost == 0) {
            boost();
            goesOn = false;
        }
        return goesOn;
    }

    void arrived(int lane) override
    {
        if (static_cast<std::size_t>(lane) >= states_.size())
            states_.resize(static_cast<std::size_t>(lane) + 1);
        TMlfqState& state = states_[static_cast<std::size_t>(lane)];
        state = {true, false, 0, 0, 0, TMlfqCause::arrived};
        refill(state, 0);
        queues_.front().push_back(lane);
    }
    void left(int lane) override
    {
        TMlfqState& state = stateOf(lane);
        std::erase(queues_[static_cast<std::size_t>(state.level)], lane);
        state.listed = false;
    }
    void blocked(int lane) override
    {
        TMlfqState& state = stateOf(lane);
        std::erase(queues_[static_cast<std::size_t>(state.level)], lane);
        state.blocked = true;
    }
    void unblocked(int lane) override
    {
        TMlfqState& state = stateOf(lane);
        state.blocked = false;
        state.cause = TMlfqCause::unblocked;
        std::deque<int>& queue = queues_[static_cast<std::size_t>(state.level)];
        if (options_.unblockToFront)
            queue.push_front(lane);
        else
            queue.push_back(lane);
    }

    std::string reason() const override
    {
        std::string text = "каждый такт выполняется первая задача самой верхней непустой очереди из "
            + std::to_string(options_.levels) + "; квант " + listText(options_.quanta) + ", квантов на уровне "
            + listText(options_.allotments) + "; израсходовав их, задача опускается на уровень ниже";
        if (options_.boost > 0)
            text += "; каждые " + std::to_string(options_.boost) + " " + ticksWord(options_.boost)
                + " все задачи поднимаются наверх";
        return text + "; приоритет не учитывается";
    }

    std::string whyRuns(int lane) const override
    {
        const TMlfqState& state = states_.at(static_cast<std::size_t>(lane));
        const int level = state.level + 1;
        return "уровень " + std::to_string(level) + " из " + std::to_string(options_.levels)
            + ", первая в самой верхней непустой очереди; осталось " + std::to_string(state.sliceLeft) + " из "
            + std::to_string(options_.quantumAt(state.level)) + " "
            + pluralForm(options_.quantumAt(state.level), "такта", "тактов", "тактов") + " кванта и "
            + std::to_string(state.allotmentLeft) + " из " + std::to_string(options_.allotmentAt(state.level)) + " "
            + pluralForm(options_.allotmentAt(state.level), "кванта", "квантов", "квантов") + " уровня; "
            + causeText(state);
    }

    int level(int lane) const override
    {
        return static_cast<std::size_t>(lane) < states_.size() ? states_[static_cast<std::size_t>(lane)].level + 1 : 0;
    }

private:
    TMlfqState& stateOf(int lane) { return states_.at(static_cast<std::size_t>(lane)); }

    void refill(TMlfqState& state, int level)
    {
        state.level = level;
        state.sliceLeft = options_.quantumAt(level);
        state.allotmentLeft = options_.allotmentAt(level);
    }

    // One tick of `lane`'s slice spent; at its end the task leaves the head
    // for the back of its level's queue or of the next one down. Returns
    // whether it stays the head.
    bool spendTick(int lane)
    {
        TMlfqState& state = stateOf(lane);
        if (--state.sliceLeft > 0)
            return true;
        queues_[static_cast<std::size_t>(state.level)].pop_front();
        if (--state.allotmentLeft > 0) {
            state.sliceLeft = options_.quantumAt(state.level);
            state.cause = TMlfqCause::sliceUsed;
        } else if (state.level + 1 < options_.levels) {
            refill(state, state.level + 1);
            state.cause = TMlfqCause::movedDown;
        } else {
            refill(state, state.level);
            state.cause = TMlfqCause::stayedAtBottom;
        }
        queues_[static_cast<std::size_t>(state.level)].push_back(lane);
        return false;
    }

    // The levels below the top join its back, the lowest first; then every
    // listed task, blocked ones too, has a full slice and allotment there.
    void boost()
    {
        for (std::size_t level = queues_.size(); level-- > 1;) {
            for (const int lane : queues_[level])
                queues_.front().push_back(lane);
            queues_[level].clear();
        }
        for (TMlfqState& state : states_) {
            if (!state.listed)
                continue;
            refill(state, 0);
            state.cause = TMlfqCause::boosted;
        }
        lastBoost_ = ticks_;
    }

    std::string causeText(const TMlfqState& state) const
    {
        switch (state.cause) {
        case TMlfqCause::arrived: return "пришла и встала в конец верхней очереди";
        case TMlfqCause::sliceUsed: return "израсходовала квант и встала в конец очереди своего уровня";
        case TMlfqCause::movedDown:
            return "израсходовала кванты уровня " + std::to_string(state.level) + " и опустилась на уровень ниже";
        case TMlfqCause::stayedAtBottom:
            return "израсходовала кванты нижнего уровня и осталась на нём, в конце очереди";
        case TMlfqCause::boosted:
            return "поднята на верхний уровень после такта " + std::to_string(lastBoost_) + " (подъём каждые "
                + std::to_string(options_.boost) + " " + ticksWord(options_.boost) + ")";
        case TMlfqCause::unblocked:
            return std::string("разблокирована и встала в ") + (options_.unblockToFront ? "начало" : "конец")
                + " очереди своего уровня";
        }
        return {};
    }

    TMlfqOptions options_;
    std::vector<std::deque<int>> queues_; // top first
    std::vector<TMlfqState> states_; // by lane
    int ticks_ = 0;
    int lastBoost_ = 0;
};

} // namespace

std::unique_ptr<TPolicy> makeMlfqPolicy(const TMlfqOptions& options)
{
    return std::make_unique<TMlfqPolicy>(options);
}

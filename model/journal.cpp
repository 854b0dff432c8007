#include "journal.h"

#include "commandlimits.h"
#include "commandtable.h"

#include <algorithm>
#include <new>

namespace {

// Line breaks become blanks, since whatever followed one would be read as a command on replay.
std::string commentOf(std::string_view text)
{
    std::string comment = "# ";
    comment += text;
    std::replace_if(
        comment.begin(), comment.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return comment;
}

} // namespace

TJournal::TJournal(const std::string& program, const std::string& date)
    : opening_(commentOf(program) + '\n' + commentOf(date) + '\n'), text_(opening_)
{
}

void TJournal::sessionReset(const TSession&)
{
    text_ = opening_;
    pendingTicks_ = 0;
    clock_ = {};
    lostLines_ = false;
    lines_ = 2;
    firstLongLine_ = 0;
    ticks_ = 0;
}

void TJournal::applied(const TSession& session, const TCommand& command)
{
    try {
        if (command.kind == TCommand::Kind::tick)
            recordTick(session, command.time);
        else if (command.kind == TCommand::Kind::step)
            recordStep(session, command.time);
        else
            appendLine(scenarioLine(command));
    } catch (const std::bad_alloc&) {
        lostLines_ = true;
    }
}

void TJournal::failed(const TSession& session, const TCommand& command, std::string_view message)
{
    try {
        appendLine(commentOf(scenarioLine(command) + ": " + std::string(message)));
        // A tick that fails switches the ticks off; the replay must too.
        if (deliversTicks(command) && !session.scheduler().ticking())
            appendLine("stop");
    } catch (const std::bad_alloc&) {
        lostLines_ = true;
    }
}

// The replay's clock gives the time of each tick and moves on by the
// interval, clamped into the box's range as the scenario reader clamps it.
void TJournal::recordTick(const TSession& session, TTimeOfDay time)
{
    setClockTo(time);
    ++pendingTicks_;
    ++ticks_;
    advanceClock(session);
}

// A step stands on its own line, so that its replay delivers it whether or
// not the ticks run, and undoes as one step.
void TJournal::recordStep(const TSession& session, TTimeOfDay time)
{
    setClockTo(time);
    TCommand step;
    step.kind = TCommand::Kind::step;
    appendLine(scenarioLine(step));
    ++ticks_;
    advanceClock(session);
}

void TJournal::setClockTo(TTimeOfDay time)
{
    if (time.secondsOfDay() == clock_.now().secondsOfDay())
        return;
    TCommand clock;
    clock.kind = TCommand::Kind::clock;
    clock.time = time;
    appendLine(scenarioLine(clock));
    clock_.set(time);
}

void TJournal::advanceClock(const TSession& session)
{
    clock_.advance(static_cast<std::uint32_t>(boxRange::interval.clamp(session.scheduler().interval())));
}

void TJournal::appendLine(const std::string& line)
{
    std::string lines;
    if (pendingTicks_ > 0)
        lines = "tick " + std::to_string(pendingTicks_) + '\n';
    if (lostLines_)
        lines += "# не хватило памяти: здесь пропущены команды\n";
    lines += line;
    lines += '\n';
    text_ += lines;
    lines_ += std::count(lines.begin(), lines.end(), '\n');
    if (firstLongLine_ == 0 && static_cast<std::int64_t>(line.size()) > replayLimits::lineBytes)
        firstLongLine_ = lines_;
    pendingTicks_ = 0;
    lostLines_ = false;
}

std::string TJournal::text() const
{
    // Pending ticks are added to a copy, so later ticks can still join the same count.
    std::string text = text_;
    if (pendingTicks_ > 0)
        text += "tick " + std::to_string(pendingTicks_) + '\n';
    return text;
}

// The text only grows, so a saved moment keeps its length rather than a copy.
struct TJournal::TSaved : TObserverState {
    TSaved(TJournal kept, std::size_t size) : values(std::move(kept)), textSize(size) { }
    TJournal values;
    std::size_t textSize = 0;
    std::size_t memoryBytes() const override { return sizeof(TSaved) + values.opening_.capacity(); }
};

std::unique_ptr<TObserverState> TJournal::saveState(TTaskCopies&) const
{
    TJournal values = *this;
    values.text_.clear();
    values.text_.shrink_to_fit();
    return std::make_unique<TSaved>(std::move(values), text_.size());
}

bool TJournal::restoreState(const TObserverState& state, TTaskCopies&)
{
    const auto& saved = static_cast<const TSaved&>(state);
    if (saved.textSize > text_.size() || saved.values.opening_ != opening_)
        return false;
    std::string text = std::move(text_);
    text.resize(saved.textSize);
    *this = saved.values;
    text_ = std::move(text);
    return true;
}

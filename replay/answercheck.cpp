#include "answercheck.h"

#include "answerlines.h"

#include "choicerules.h"
#include "choicetracker.h"
#include "exitstatus.h"
#include "linemessage.h"
#include "outputs.h"
#include "policyoutputs.h"
#include "policyrun.h"
#include "replayrun.h"
#include "russianplural.h"
#include "safetext.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

using TName = std::optional<std::string>; // a task's name as TSV writes it; none: nothing runs

std::string tsvText(const std::string& text)
{
    std::string cell;
    appendTsvText(cell, text);
    return cell;
}

// The expected run, read from the replay's log and choices under the
// program's rule, or from the log a textbook policy's run kept.
class TExpected {
public:
    TExpected(const TReplay& replay, const TChoiceTracker& choices) : replay_(&replay), choices_(&choices) { }
    explicit TExpected(const TPolicyRun& run) : policy_(&run) { }

    const TPolicyRun* policy() const { return policy_; }
    int ticks() const { return policy_ ? policy_->ticks() : replay_->ticks(); }
    const TStatusLog& log() const { return policy_ ? policy_->log() : replay_->scheduler().log(); }
    int firstRow(int tick) const
    {
        return policy_ ? policy_->firstRowOfTick(tick) : replay_->statistics().firstRowOfTick(tick);
    }
    int rows(int tick) const { return policy_ ? policy_->rowsOfTick(tick) : replay_->statistics().rowsOfTick(tick); }
    int tickOfRow(int row) const { return policy_ ? policy_->tickOfRow(row) : replay_->statistics().tickOfRow(row); }
    std::string logRow(int row) const { return std::string(logLine(row)); }
    // Line `row` of the expected log's TSV; valid until the next call.
    std::string_view logLine(int row) const
    {
        if (!lines_) {
            if (policy_)
                lines_.emplace(policy_->log(), tickOfRowIn(*policy_));
            else
                lines_.emplace(replay_->scheduler().log(), tickOfRowIn(*replay_));
        }
        return lines_->line(row);
    }
    std::vector<std::string> statsRows() const
    {
        return policy_ ? policyStatsTsvRows(*policy_) : statsTsvRows(*replay_);
    }
    std::size_t taskCount() const { return policy_ ? policy_->records().size() : replay_->records().size(); }

    std::optional<int> runningRow(int tick) const
    {
        if (tick < 1 || tick > ticks())
            return std::nullopt;
        for (int row = firstRow(tick); row < firstRow(tick) + rows(tick); ++row) {
            if (log().statusAt(row) == TTaskStatus::running)
                return row;
        }
        return std::nullopt;
    }
    TName running(int tick) const
    {
        const std::optional<int> row = runningRow(tick);
        return row ? TName(tsvText(log().cell(0, *row))) : std::nullopt;
    }
    std::optional<int> rowNamed(int tick, const std::string& name) const
    {
        if (tick < 1 || tick > ticks())
            return std::nullopt;
        for (int row = firstRow(tick); row < firstRow(tick) + rows(tick); ++row) {
            if (tsvText(log().cell(0, row)) == name)
                return row;
        }
        return std::nullopt;
    }
    bool leftAt(int row, int tick) const
    {
        const int lane = replay_->statistics().laneOfRow(row);
        const auto& left = replay_->records()[static_cast<std::size_t>(lane)].leftAtTick;
        return left && *left == tick;
    }
    const TChoiceTracker& choices() const { return *choices_; }
    // A name the exercise's tasks have at the end or had at some tick: the
    // log's rows are read only for a name no task has now (a rename, or a
    // foreign task), and then once.
    bool hasTask(std::string_view name) const
    {
        if (finalNames_.empty()) {
            if (policy_) {
                for (const TPolicyRecord& record : policy_->records())
                    finalNames_.insert(tsvText(record.task->name));
            } else {
                for (const TTaskRecord& record : replay_->records())
                    finalNames_.insert(tsvText(record.task->name));
            }
        }
        if (finalNames_.find(name) != finalNames_.end())
            return true;
        if (loggedNames_.empty()) {
            std::vector<bool> logged(log().nameCount());
            for (int row = 1; row < log().rowCount(); ++row)
                logged[log().fieldsAt(row).nameId] = true;
            for (std::size_t id = 0; id < logged.size(); ++id) {
                if (logged[id])
                    loggedNames_.insert(tsvText(log().nameAt(id)));
            }
        }
        return loggedNames_.find(name) != loggedNames_.end();
    }

private:
    const TReplay* replay_ = nullptr;
    const TChoiceTracker* choices_ = nullptr;
    const TPolicyRun* policy_ = nullptr;
    mutable std::set<std::string, std::less<>> finalNames_;
    mutable std::set<std::string, std::less<>> loggedNames_;
    mutable std::optional<TLogTsvLines> lines_;
};

// Under a policy the rule broken is the policy's own: what it runs in
// `tick` and why, as --why gives it.
std::string policyRuleText(const TPolicyRun& run, int tick)
{
    const int lane = tick >= 1 && tick <= run.ticks() ? run.runnerAt(tick) : -1;
    if (lane < 0)
        return std::string("по алгоритму ") + std::string(policyName(run.kind())) + " в такте " + std::to_string(tick)
            + " ничего не выполняется";
    std::string why = run.policy().reason();
    for (const TPolicyRunStart& start : run.runStarts()) {
        if (start.tick > tick)
            break;
        if (start.lane == lane)
            why = start.why;
    }
    return std::string("по алгоритму ") + std::string(policyName(run.kind())) + " в такте " + std::to_string(tick)
        + " выполняется «" + terminalText(run.records()[static_cast<std::size_t>(lane)].task->name, 60) + "»: " + why;
}

// The rule broken where the answer has `given` running at `tick`.
TRule ruleBroken(const TExpected& expected, int tick, const TName& given)
{
    if (expected.policy())
        return TRule::policyRule;
    const TName shouldRun = expected.running(tick);
    if (tick < 1)
        return TRule::logRows;
    if (tick > expected.ticks())
        return TRule::emptyList;
    if (!shouldRun)
        return expected.rows(tick) == 0 ? TRule::emptyList : TRule::chosenTickLater;
    if (const TChoiceTracker::TNote* note = expected.choices().noteAt(tick)) {
        if (note->reason == TChoiceReason::allBlocked)
            return TRule::allBlocked;
        if (!given)
            return TRule::chosenTickLater;
        const TName cut = expected.running(tick - 1);
        if (note->afterCut && (given == cut || shouldRun == cut))
            return TRule::interruptedAfresh;
        const std::optional<int> givenRow = expected.rowNamed(tick, *given);
        if (givenRow && expected.log().statusAt(*givenRow) == TTaskStatus::waiting)
            return TRule::blockedNotChosen;
        const std::optional<int> chosenRow = expected.runningRow(tick);
        if (note->reason == TChoiceReason::tieTopmost && givenRow
            && expected.log().cell(1, *givenRow) == expected.log().cell(1, *chosenRow))
            return TRule::tieTopmost;
        return TRule::highestPriority;
    }
    const bool runEnds = expected.choices().noteAt(tick + 1) || tick == expected.ticks();
    if (runEnds && given && given == expected.running(tick + 1))
        return TRule::chosenTickLater;
    if (runEnds && expected.leftAt(*expected.runningRow(tick), tick))
        return TRule::lastTickRemoves;
    return runEnds ? TRule::chosenTickLater : TRule::runContinues;
}

// A TSV line for the terminal: each cell made safe, the tabs kept.
std::string shownLine(std::string_view line)
{
    std::string out;
    for (std::size_t tab; (tab = line.find('\t')) != std::string_view::npos; line.remove_prefix(tab + 1))
        out += terminalText(line.substr(0, tab), 60) + "\t";
    return out + terminalText(line, 60);
}

std::string shown(const TName& name)
{
    return name ? terminalText(*name, 60) : std::string("-");
}

struct TUnreadable {
    std::string reason;
};

std::string foreignTaskText(const std::string& name)
{
    return "Задачи «" + terminalText(name, 60)
        + "» в упражнении нет: возможно, это ответ к упражнению другого студента.\n";
}

// The report of the first difference: the rows around it, then the rule
// broken, or the task the exercise does not have.
TAnswerVerdict differenceAt(
    const TExpected& expected, int tick, const std::string& context, TRule rule, const TName& foreign)
{
    TAnswerVerdict verdict;
    verdict.firstWrongTick = tick;
    verdict.rule = foreign ? TRule::foreignTask : rule;
    if (expected.policy() && !foreign)
        verdict.policy = std::string(policyName(expected.policy()->kind()));
    verdict.summary = "ответ расходится с проигрыванием на такте " + std::to_string(tick);
    const std::string ruleLine = rule == TRule::policyRule && expected.policy()
        ? policyRuleText(*expected.policy(), tick)
        : std::string(ruleText(rule));
    verdict.report = "Расхождение на такте " + std::to_string(tick) + ".\n" + context
        + (foreign ? foreignTaskText(*foreign) : "Правило: " + ruleLine + ".\n");
    return verdict;
}

TAnswerVerdict matchOf(const std::string& what)
{
    TAnswerVerdict verdict;
    verdict.matches = true;
    verdict.report = "Ответ совпадает с проигрыванием: " + what + ".\n";
    return verdict;
}

// The replay's ticks, counted right where `right(tick)` holds, and the
// `pastTheEnd` ticks after them that the answer fills, all wrong; ticks it
// leaves empty past the end count for nothing, so padding earns no credit.
template <class Right> void countTicks(TAnswerVerdict& verdict, int ticks, long long pastTheEnd, Right&& right)
{
    verdict.ticks = ticks;
    verdict.parts = ticks + pastTheEnd;
    int rightTicks = 0;
    for (int tick = 1; tick <= ticks; ++tick)
        rightTicks += right(tick);
    verdict.partsRight = rightTicks;
    verdict.ticksRight = rightTicks;
}

std::vector<std::string_view> cellViewsOf(std::string_view line)
{
    std::vector<std::string_view> cells;
    for (std::size_t tab; (tab = line.find('\t')) != std::string_view::npos; line.remove_prefix(tab + 1))
        cells.push_back(line.substr(0, tab));
    cells.push_back(line);
    return cells;
}

std::vector<std::string> cellsOf(std::string_view line)
{
    std::vector<std::string> cells;
    for (const std::string_view cell : cellViewsOf(line))
        cells.emplace_back(cell);
    return cells;
}

// "Ожидается номер такта", "номер такта больше", "такты должны идти по
// возрастанию": the line of the answer at fault, counted from 1.
std::string lineAtFault(const std::string& source, std::size_t index, const std::string& what)
{
    return lineMessage(source, static_cast<std::int64_t>(index) + 1, what);
}

// The two-column form, read line by line: ticks in increasing order, each
// set against the replay's as it comes, with what the report of the first
// difference needs kept (the ticks around it) and nothing else.
class TTwoColumnCheck {
public:
    TTwoColumnCheck(const TExpected& expected, const std::string& source) : expected_(expected), source_(source) { }

    // Line `index` of the answer (blank lines count). Throws TUnreadable.
    void line(std::string_view text, std::size_t index)
    {
        const std::size_t start = text.find_first_not_of(" \t");
        if (start == std::string_view::npos)
            return;
        const std::string_view line = text.substr(start);
        const bool mayBeHeader = std::exchange(firstLine_, false);
        const std::size_t digits = line.find_first_not_of("0123456789");
        const std::string_view number = line.substr(0, digits);
        if (number.empty()) {
            if (mayBeHeader)
                return; // a header
            throw TUnreadable {lineAtFault(source_, index, "ожидается номер такта: " + terminalText(line, 60))};
        }
        const std::string_view significant = number.substr(std::min(number.find_first_not_of('0'), number.size()));
        if (significant.size() > 9)
            throw TUnreadable {lineAtFault(source_, index, "номер такта больше 999999999")};
        const int tick = significant.empty() ? 0 : std::stoi(std::string(significant));
        if (tick <= lastTick_)
            throw TUnreadable {lineAtFault(source_, index, "такты должны идти по возрастанию")};
        lastTick_ = tick;
        std::string_view name = digits == std::string_view::npos ? std::string_view() : line.substr(digits);
        const std::size_t from = name.find_first_not_of(" \t");
        name = from == std::string_view::npos ? std::string_view() : name.substr(from);
        given(tick, name.empty() || name == "-" ? TName() : TName(std::string(name)));
    }

    TAnswerVerdict verdict()
    {
        judgeUpTo(expected_.ticks());
        TAnswerVerdict verdict = matchOf(ticksCount(expected_.ticks()));
        if (firstWrong_) {
            const int tick = *firstWrong_;
            const int last = std::max(expected_.ticks(), lastTick_);
            std::string context = "Ожидается:\n";
            std::string answer = "В ответе:\n";
            for (int around = std::max(1, tick - 2); around <= std::min(last, tick + 2); ++around) {
                const std::string mark = around == tick ? "  > " : "    ";
                context += mark + std::to_string(around) + "\t" + shown(expected_.running(around)) + "\n";
                answer += mark + std::to_string(around) + "\t" + shown(givenAt(around)) + "\n";
            }
            verdict
                = differenceAt(expected_, tick, context + answer, ruleBroken(expected_, tick, givenAt(tick)), foreign_);
        }
        verdict.ticks = expected_.ticks();
        verdict.parts = expected_.ticks() + namedPast_;
        verdict.partsRight = rightTicks_;
        verdict.ticksRight = rightTicks_;
        return verdict;
    }

private:
    void given(int tick, TName name)
    {
        if (!foreign_ && name && !expected_.hasTask(*name))
            foreign_ = name;
        keepNear(tick, name);
        judgeUpTo(std::min(tick - 1, expected_.ticks()));
        if (tick <= expected_.ticks()) {
            judge(tick, name);
        } else if (name) {
            ++namedPast_;
            if (!firstWrong_)
                noteFirstWrong(tick);
        }
    }

    // The replay's ticks not yet judged up to `tick`, which the answer leaves out.
    void judgeUpTo(int tick)
    {
        while (judged_ < tick)
            judge(judged_ + 1, TName());
    }

    void judge(int tick, const TName& name)
    {
        judged_ = tick;
        if (expected_.running(tick) == name)
            ++rightTicks_;
        else if (!firstWrong_)
            noteFirstWrong(tick);
    }

    // The given ticks within two of the first wrong one are all the report
    // shows: until it is known, the last three given are kept.
    void keepNear(int tick, const TName& name)
    {
        if (firstWrong_ && tick > *firstWrong_ + 2)
            return;
        near_[tick] = name;
        if (!firstWrong_ && near_.size() > 3)
            near_.erase(near_.begin());
    }

    void noteFirstWrong(int tick)
    {
        firstWrong_ = tick;
        std::erase_if(near_, [tick](const auto& entry) { return entry.first < tick - 2 || entry.first > tick + 2; });
    }

    TName givenAt(int tick) const
    {
        const auto found = near_.find(tick);
        return found == near_.end() ? TName() : found->second;
    }

    const TExpected& expected_;
    const std::string& source_;
    bool firstLine_ = true;
    int lastTick_ = 0;
    int judged_ = 0; // the replay's ticks judged so far
    int rightTicks_ = 0;
    long long namedPast_ = 0; // ticks past the replay's end that name a task
    std::optional<int> firstWrong_;
    TName foreign_;
    std::map<int, TName> near_;
};

TAnswerVerdict checkTwoColumns(TAnswerLines& answer, std::string_view first, std::size_t skipped,
    const std::string& source, const TExpected& expected)
{
    TTwoColumnCheck check(expected, source);
    check.line(first, skipped);
    for (std::size_t index = skipped + 1; const std::optional<std::string_view> line = answer.next(); ++index)
        check.line(*line, index);
    return check.verdict();
}

// The tick number a log line starts with; 0 for none or one of more than nine digits.
int tickOfLogLine(std::string_view line)
{
    const std::size_t digits = std::min(line.find_first_not_of("0123456789"), line.size());
    if (digits == 0 || digits > 9)
        return 0;
    int tick = 0;
    for (std::size_t i = 0; i < digits; ++i)
        tick = tick * 10 + (line[i] - '0');
    return tick;
}

// The log form's lines of each tick, by the tick number they start with,
// wherever they stand: how many there were and whether each was the row the
// replay has there. Lines come in the order of their ticks but for a few.
class TLogTicks {
public:
    struct TTick {
        int tick;
        int lines;
        bool right;
    };

    TTick& at(int tick)
    {
        if (inOrder_.empty() || inOrder_.back().tick < tick)
            return inOrder_.emplace_back(TTick {tick, 0, true});
        const auto found = std::lower_bound(
            inOrder_.begin(), inOrder_.end(), tick, [](const TTick& kept, int t) { return kept.tick < t; });
        if (found->tick == tick)
            return *found;
        return late_.try_emplace(tick, TTick {tick, 0, true}).first->second;
    }
    const TTick* find(int tick) const
    {
        const auto found = std::lower_bound(
            inOrder_.begin(), inOrder_.end(), tick, [](const TTick& kept, int t) { return kept.tick < t; });
        if (found != inOrder_.end() && found->tick == tick)
            return &*found;
        const auto late = late_.find(tick);
        return late == late_.end() ? nullptr : &late->second;
    }
    // The ticks after `tick` that have a line.
    long long after(int tick) const
    {
        const auto past = std::upper_bound(
            inOrder_.begin(), inOrder_.end(), tick, [](int t, const TTick& kept) { return t < kept.tick; });
        return (inOrder_.end() - past) + std::distance(late_.upper_bound(tick), late_.end());
    }

private:
    std::vector<TTick> inOrder_; // each tick first seen after every lower one
    std::map<int, TTick> late_; // the others
};

// The log form, line by line: each line against the replay's row in its
// place, until the first that differs, and against the row of its tick.
class TLogCheck {
public:
    explicit TLogCheck(const TExpected& expected) : expected_(expected), rows_(expected.log().rowCount()) { }

    // Line `index` (0 is the header, already matched).
    void line(std::string_view text, int index)
    {
        lines_ = index + 1;
        std::optional<bool> inPlace; // known until the first difference
        if (!difference_) {
            inPlace = index < rows_ && expected_.logLine(index) == text;
            if (!*inPlace)
                differAt(index, text);
        }
        if (difference_) {
            if (index <= *difference_ + 3)
                linesAfter_.emplace_back(text);
            lookAtLine(text);
        }
        countLine(text, index, inPlace);
    }

    TAnswerVerdict verdict()
    {
        if (!difference_ && lines_ < rows_)
            differAt(lines_, std::string_view());
        TAnswerVerdict verdict = matchOf(ticksCount(expected_.ticks()));
        if (difference_) {
            const int row = *difference_;
            std::string context = "Ожидается:\n";
            std::string answer = "В ответе:\n";
            for (int around = std::max(1, row - 3); around <= row + 3; ++around) {
                const std::string mark = around == row ? "  > " : "    ";
                if (around < rows_)
                    context += mark + shownLine(expected_.logLine(around)) + "\n";
                if (around < lines_)
                    answer += mark
                        + shownLine(around < row ? std::string(expected_.logLine(around))
                                                 : linesAfter_[static_cast<std::size_t>(around - row)])
                        + "\n";
            }
            const TRule rule = givenRunning_ == expected_.running(tick_) ? TRule::logRows
                                                                         : ruleBroken(expected_, tick_, givenRunning_);
            verdict = differenceAt(expected_, tick_, context + answer, rule, foreign_);
        }
        countTicks(verdict, expected_.ticks(), ticks_.after(expected_.ticks()), [&](int tick) {
            const TLogTicks::TTick* given = ticks_.find(tick);
            return given ? given->right && given->lines == expected_.rows(tick) : expected_.rows(tick) == 0;
        });
        return verdict;
    }

private:
    // The first line that is not the replay's row in its place: the lines
    // before it are, so what they hold is read from the replay.
    void differAt(int index, std::string_view text)
    {
        difference_ = index;
        tick_ = index < rows_ ? expected_.tickOfRow(index) : tickOfLogLine(text);
        for (int row = 1; row < index && !givenRunning_; ++row) {
            if (expected_.log().statusAt(row) == TTaskStatus::running && expected_.tickOfRow(row) == tick_)
                givenRunning_ = tsvText(expected_.log().cell(0, row));
        }
        lookedForRunning_ = givenRunning_.has_value();
    }

    // From the first difference on: the task the answer runs in that tick,
    // and the first task the exercise does not have.
    void lookAtLine(std::string_view text)
    {
        if (lookedForRunning_ && foreign_)
            return;
        const std::vector<std::string_view> cells = cellViewsOf(text);
        if (!lookedForRunning_ && tickOfLogLine(text) == tick_ && cells.size() >= 4
            && cells[3] == statusWord(TTaskStatus::running)) {
            givenRunning_ = std::string(cells[1]);
            lookedForRunning_ = true;
        }
        if (!foreign_ && cells.size() >= 2 && !cells[1].empty() && !expected_.hasTask(cells[1]))
            foreign_ = std::string(cells[1]);
    }

    void countLine(std::string_view text, int index, std::optional<bool> inPlace)
    {
        const int tick = tickOfLogLine(text);
        if (tick < 1)
            return;
        TLogTicks::TTick& given = ticks_.at(tick);
        if (tick <= expected_.ticks() && given.right) {
            if (tick != shownTick_) {
                shownTick_ = tick;
                tickFirstRow_ = expected_.firstRow(tick);
                tickRows_ = expected_.rows(tick);
            }
            const int row = tickFirstRow_ + given.lines;
            given.right
                = given.lines < tickRows_ && (row == index && inPlace ? *inPlace : expected_.logLine(row) == text);
        }
        ++given.lines;
    }

    const TExpected& expected_;
    const int rows_;
    int lines_ = 1; // the answer's lines so far, the header's included
    std::optional<int> difference_; // the first line not the row in its place
    int tick_ = 0; // that line's tick
    std::vector<std::string> linesAfter_; // it and the three after it
    bool lookedForRunning_ = false;
    TName givenRunning_;
    TName foreign_;
    TLogTicks ticks_;
    int shownTick_ = 0;
    int tickFirstRow_ = 0;
    int tickRows_ = 0;
};

TAnswerVerdict checkLog(TAnswerLines& answer, const TExpected& expected)
{
    TLogCheck check(expected);
    for (int index = 1; const std::optional<std::string_view> line = answer.next(); ++index)
        check.line(*line, index);
    return check.verdict();
}

// The rows and columns the answer is checked on: all of them, or the first
// eight columns of the tasks' rows (and of the averages if the answer has
// them) for an answer in the form the statistics once had.
std::vector<std::vector<std::string>> statisticsWanted(
    const std::vector<std::string>& lines, bool moreLines, const TExpected& expected)
{
    std::vector<std::vector<std::string>> rows;
    const std::vector<std::string> wanted = expected.statsRows();
    for (const std::string& row : wanted)
        rows.push_back(cellsOf(row));
    if (lines[0] == wanted[0])
        return rows;
    const bool withAverages
        = !moreLines && lines.size() == rows.size() && std::string_view(lines.back()).starts_with(statsAveragesName);
    if (!withAverages)
        rows.pop_back();
    for (std::vector<std::string>& row : rows)
        row.resize(statsFirstColumns);
    return rows;
}

// The statistics form: a row a task, so the lines are kept, up to one more
// than the replay's rows; any further line is only one too many.
TAnswerVerdict checkStatistics(
    TAnswerLines& answer, std::string_view first, const TExpected& expected, std::size_t skipped)
{
    std::vector<std::string> lines {std::string(first)};
    const std::size_t kept = expected.taskCount() + 3;
    std::optional<std::string_view> next;
    while (lines.size() < kept && (next = answer.next()))
        lines.emplace_back(*next);
    next = answer.next();
    const std::vector<std::vector<std::string>> rows = statisticsWanted(lines, next.has_value(), expected);
    const std::vector<std::string>& header = rows[0];
    TAnswerVerdict verdict
        = matchOf("статистика " + countOf(static_cast<long long>(expected.taskCount()), "задачи", "задач", "задач"));
    verdict.form = TAnswerForm::statistics;
    verdict.ticks = expected.ticks();
    bool foreignNamed = false;
    std::string foreignName;
    // Row `row` of the answer against the replay's: the first that differs
    // is reported, every cell counted, the first foreign task named.
    const auto checkRow = [&](std::size_t row, const std::vector<std::string>& got) {
        const std::vector<std::string> want = row < rows.size() ? rows[row] : std::vector<std::string>();
        const std::size_t width = std::max(want.size(), got.size());
        verdict.parts += static_cast<long long>(width);
        for (std::size_t cell = 0; cell < want.size() && cell < got.size(); ++cell)
            verdict.partsRight += want[cell] == got[cell];
        if (want == got || !verdict.matches)
            return;
        verdict.matches = false;
        const std::string task = terminalText(want.empty() ? got[0] : want[0], 60);
        verdict.summary = "ответ расходится с проигрыванием в статистике задачи «" + task + "»";
        std::string detail;
        if (want.empty() || got.size() < 2)
            detail = want.empty() ? "в ответе лишняя строка" : "в ответе нет этой строки";
        for (std::size_t cell = 0; detail.empty() && cell < want.size(); ++cell) {
            const std::string mine = cell < got.size() ? got[cell] : std::string("(нет)");
            if (mine != want[cell])
                detail = "столбец «" + header[std::min(cell, header.size() - 1)] + "»: ожидается "
                    + terminalText(want[cell], 60) + ", в ответе " + terminalText(mine, 60);
        }
        verdict.report = "Расхождение в строке " + std::to_string(skipped + row + 1) + ", задача «" + task
            + "»: " + detail + ".\n";
    };
    const auto noteForeign = [&](const std::vector<std::string>& got) {
        if (foreignNamed || got[0] == statsAveragesName || expected.hasTask(got[0]))
            return;
        foreignNamed = true;
        foreignName = got[0];
    };
    std::size_t row = 1;
    for (; row < std::max(rows.size(), lines.size()); ++row) {
        const std::vector<std::string> got = row < lines.size() ? cellsOf(lines[row]) : std::vector<std::string>();
        checkRow(row, got);
        if (row < lines.size())
            noteForeign(got);
    }
    for (; next; next = answer.next(), ++row) {
        const std::vector<std::string> got = cellsOf(*next);
        checkRow(row, got);
        noteForeign(got);
    }
    if (!verdict.matches && foreignNamed) {
        verdict.rule = TRule::foreignTask;
        verdict.report += foreignTaskText(foreignName);
    }
    return verdict;
}
bool isStatisticsHeader(std::string_view line, const TExpected& expected)
{
    const std::string full = expected.statsRows()[0];
    if (line == full)
        return true;
    std::size_t end = 0;
    for (std::size_t column = 0; column < statsFirstColumns; ++column)
        end = full.find('\t', end + (column > 0));
    return line == std::string_view(full).substr(0, end);
}

TAnswerVerdict emptyAnswer(const TExpected& replay)
{
    if (replay.ticks() == 0)
        return matchOf(ticksCount(0));
    TAnswerVerdict verdict;
    verdict.ticks = replay.ticks();
    verdict.ticksRight = 0;
    verdict.parts = replay.ticks();
    verdict.firstWrongTick = 1;
    verdict.summary = "ответ пуст";
    verdict.report
        = "Ответ пуст: в нём нет ни одного такта, а проигрывание длится " + ticksCount(replay.ticks()) + ".\n";
    return verdict;
}

// An answer that differs never scores the whole: lines out of the order of
// their ticks, or with no tick to read, are counted against the first
// tick that differs, as no tick of their own holds them.
TAnswerVerdict settled(TAnswerVerdict verdict)
{
    if (!verdict.matches && verdict.readable && verdict.parts > 0 && verdict.partsRight >= verdict.parts) {
        verdict.partsRight = verdict.parts - 1;
        if (verdict.ticksRight)
            verdict.ticksRight = static_cast<int>(verdict.partsRight);
    }
    return verdict;
}

} // namespace

double TAnswerVerdict::fraction() const
{
    if (matches)
        return 1.0;
    if (parts <= 0)
        return 0.0;
    return static_cast<double>(partsRight) / static_cast<double>(parts);
}

TAnswerVerdict unreadableAnswer(const std::string& reason)
{
    TAnswerVerdict verdict;
    verdict.readable = false;
    verdict.summary = reason;
    verdict.report = "Ответ не читается: " + reason + ".\n";
    return verdict;
}

// The answer checked against `expected`, in whichever form it is, told by
// its first line that holds something (blank lines before it are skipped).
TAnswerVerdict checkAgainst(TAnswerLines& answer, const std::string& source, const TExpected& expected)
{
    std::size_t skipped = 0;
    std::optional<std::string> first;
    while (const std::optional<std::string_view> line = answer.next()) {
        if (line->find_first_not_of(" \t") != std::string_view::npos) {
            first = std::string(*line);
            break;
        }
        ++skipped;
    }
    if (!first)
        return emptyAnswer(expected);
    if (*first == expected.logLine(0)) {
        TAnswerVerdict verdict = checkLog(answer, expected);
        verdict.form = TAnswerForm::log;
        return settled(verdict);
    }
    if (isStatisticsHeader(*first, expected))
        return settled(checkStatistics(answer, *first, expected, skipped));
    try {
        return settled(checkTwoColumns(answer, *first, skipped, source, expected));
    } catch (const TUnreadable& unreadable) {
        TAnswerVerdict verdict = unreadableAnswer(unreadable.reason);
        verdict.ticks = expected.ticks();
        return verdict;
    }
}

TAnswerVerdict checkAnswer(
    TAnswerLines& answer, const std::string& source, const TReplay& replay, const TChoiceTracker& choices)
{
    return checkAgainst(answer, source, TExpected(replay, choices));
}

TAnswerVerdict checkPolicyAnswer(TAnswerLines& answer, const std::string& source, const TPolicyRun& run)
{
    return checkAgainst(answer, source, TExpected(run));
}
TAnswerVerdict checkAnswer(
    std::string_view answer, const std::string& source, const TReplay& replay, const TChoiceTracker& choices)
{
    TTextLines lines(answer);
    return checkAnswer(lines, source, replay, choices);
}

TAnswerVerdict checkPolicyAnswer(std::string_view answer, const std::string& source, const TPolicyRun& run)
{
    TTextLines lines(answer);
    return checkPolicyAnswer(lines, source, run);
}

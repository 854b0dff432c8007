#include "answercheck.h"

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
#include <sstream>
#include <utility>
#include <vector>

namespace {

using TName = std::optional<std::string>; // a task's name as TSV writes it; none: nothing runs

std::vector<std::string_view> linesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

std::string tsvText(const std::string& text)
{
    std::ostringstream out;
    writeTsvText(out, text);
    return out.str();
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
    std::string logRow(int row) const { return policy_ ? policyLogTsvRow(*policy_, row) : logTsvRow(*replay_, row); }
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
    bool hasTask(const std::string& name) const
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
        if (finalNames_.count(name) > 0)
            return true;
        if (loggedNames_.empty()) {
            for (int row = 1; row < log().rowCount(); ++row)
                loggedNames_.insert(tsvText(log().cell(0, row)));
        }
        return loggedNames_.count(name) > 0;
    }

private:
    const TReplay* replay_ = nullptr;
    const TChoiceTracker* choices_ = nullptr;
    const TPolicyRun* policy_ = nullptr;
    mutable std::set<std::string> finalNames_;
    mutable std::set<std::string> loggedNames_;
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

// The two-column form: tick and running task. Throws TUnreadable.
std::map<int, TName> readTwoColumns(const std::vector<std::string_view>& lines, const std::string& source)
{
    std::map<int, TName> given;
    int lastTick = 0;
    bool firstLine = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t start = lines[i].find_first_not_of(" \t");
        if (start == std::string_view::npos)
            continue;
        const std::string_view line = lines[i].substr(start);
        const bool mayBeHeader = std::exchange(firstLine, false);
        const std::size_t digits = line.find_first_not_of("0123456789");
        const std::string_view number = line.substr(0, digits);
        if (number.empty()) {
            if (mayBeHeader)
                continue; // a header
            throw TUnreadable {lineMessage(source, i + 1, "ожидается номер такта: " + terminalText(line, 60))};
        }
        const std::string_view significant = number.substr(std::min(number.find_first_not_of('0'), number.size()));
        if (significant.size() > 9)
            throw TUnreadable {lineMessage(source, i + 1, "номер такта больше 999999999")};
        const int tick = significant.empty() ? 0 : std::stoi(std::string(significant));
        if (tick <= lastTick)
            throw TUnreadable {lineMessage(source, i + 1, "такты должны идти по возрастанию")};
        lastTick = tick;
        std::string_view name = digits == std::string_view::npos ? std::string_view() : line.substr(digits);
        const std::size_t from = name.find_first_not_of(" \t");
        name = from == std::string_view::npos ? std::string_view() : name.substr(from);
        given[tick] = name.empty() || name == "-" ? TName() : TName(std::string(name));
    }
    return given;
}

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

// The ticks past the replay's end the answer fills: with a task named
// (two columns) or with any line (log).
template <class Map, class Fills> long long filledPast(const Map& given, int ticks, Fills&& fills)
{
    long long filled = 0;
    for (auto at = given.upper_bound(ticks); at != given.end(); ++at)
        filled += fills(at->second);
    return filled;
}

TAnswerVerdict checkTwoColumns(
    const std::vector<std::string_view>& lines, const std::string& source, const TExpected& expected)
{
    const std::map<int, TName> given = readTwoColumns(lines, source);
    const auto givenAt = [&](int tick) {
        const auto found = given.find(tick);
        return found == given.end() ? TName() : found->second;
    };
    TName foreign;
    for (const auto& [tick, name] : given) {
        if (!foreign && name && !expected.hasTask(*name))
            foreign = name;
    }
    const int last = std::max(expected.ticks(), given.empty() ? 0 : given.rbegin()->first);
    const auto differs = [&](int tick) { return expected.running(tick) != givenAt(tick); };
    // Past the replay's end only the ticks the answer names can differ.
    std::optional<int> firstWrong;
    for (int tick = 1; !firstWrong && tick <= expected.ticks(); ++tick) {
        if (differs(tick))
            firstWrong = tick;
    }
    for (auto at = given.upper_bound(expected.ticks()); !firstWrong && at != given.end(); ++at) {
        if (at->second)
            firstWrong = at->first;
    }
    TAnswerVerdict verdict = matchOf(ticksCount(expected.ticks()));
    if (firstWrong) {
        const int tick = *firstWrong;
        std::string context = "Ожидается:\n";
        std::string answer = "В ответе:\n";
        for (int around = std::max(1, tick - 2); around <= std::min(last, tick + 2); ++around) {
            const std::string mark = around == tick ? "  > " : "    ";
            context += mark + std::to_string(around) + "\t" + shown(expected.running(around)) + "\n";
            answer += mark + std::to_string(around) + "\t" + shown(givenAt(around)) + "\n";
        }
        verdict = differenceAt(expected, tick, context + answer, ruleBroken(expected, tick, givenAt(tick)), foreign);
    }
    const long long named = filledPast(given, expected.ticks(), [](const TName& name) { return name.has_value(); });
    countTicks(verdict, expected.ticks(), named, [&](int tick) { return !differs(tick); });
    return verdict;
}

int tickOfLogLine(std::string_view line)
{
    const std::size_t digits = line.find_first_not_of("0123456789");
    const std::string_view number = line.substr(0, digits);
    return number.empty() || number.size() > 9 ? 0 : std::stoi(std::string(number));
}

std::vector<std::string_view> cellViewsOf(std::string_view line)
{
    std::vector<std::string_view> cells;
    for (std::size_t tab; (tab = line.find('\t')) != std::string_view::npos; line.remove_prefix(tab + 1))
        cells.push_back(line.substr(0, tab));
    cells.push_back(line);
    return cells;
}

// The name in a log line whose status is "Выполняется", for the rule.
TName runningInLines(const std::vector<std::string_view>& lines, int tick)
{
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (tickOfLogLine(lines[i]) != tick)
            continue;
        const std::vector<std::string_view> cells = cellViewsOf(lines[i]);
        if (cells.size() >= 4 && cells[3] == statusWord(TTaskStatus::running))
            return std::string(cells[1]);
    }
    return std::nullopt;
}

// The log form's lines of each tick, by the tick number they start with.
std::map<int, std::vector<std::string_view>> logLinesByTick(const std::vector<std::string_view>& lines)
{
    std::map<int, std::vector<std::string_view>> byTick;
    for (std::size_t i = 1; i < lines.size(); ++i)
        byTick[tickOfLogLine(lines[i])].push_back(lines[i]);
    return byTick;
}

TName foreignInLog(const std::vector<std::string_view>& lines, const TExpected& expected)
{
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string_view> cells = cellViewsOf(lines[i]);
        if (cells.size() >= 2 && !cells[1].empty() && !expected.hasTask(std::string(cells[1])))
            return std::string(cells[1]);
    }
    return std::nullopt;
}

void countLogTicks(TAnswerVerdict& verdict, const std::vector<std::string_view>& lines, const TExpected& expected)
{
    const std::map<int, std::vector<std::string_view>> given = logLinesByTick(lines);
    const long long filled = filledPast(given, expected.ticks(), [](const auto&) { return true; });
    countTicks(verdict, expected.ticks(), filled, [&](int tick) {
        const auto found = given.find(tick);
        const int rows = expected.rows(tick);
        const std::size_t givenRows = found == given.end() ? 0 : found->second.size();
        if (givenRows != static_cast<std::size_t>(rows))
            return false;
        const int first = expected.firstRow(tick);
        for (int row = 0; row < rows; ++row) {
            if (expected.logRow(first + row) != found->second[static_cast<std::size_t>(row)])
                return false;
        }
        return true;
    });
}

TAnswerVerdict checkLog(const std::vector<std::string_view>& lines, const TExpected& expected)
{
    const int rows = expected.log().rowCount();
    const int total = std::max(rows, static_cast<int>(lines.size()));
    TAnswerVerdict verdict = matchOf(ticksCount(expected.ticks()));
    for (int row = 0; row < total; ++row) {
        const std::string want = row < rows ? expected.logRow(row) : std::string();
        const std::string_view got = static_cast<std::size_t>(row) < lines.size() ? lines[row] : std::string_view();
        if (row < rows && static_cast<std::size_t>(row) < lines.size() && want == got)
            continue;
        const int tick = row < rows ? expected.tickOfRow(row) : tickOfLogLine(got);
        std::string context = "Ожидается:\n";
        std::string answer = "В ответе:\n";
        const int from = std::max(1, row - 3);
        for (int around = from; around <= row + 3; ++around) {
            const std::string mark = around == row ? "  > " : "    ";
            if (around < rows)
                context += mark + shownLine(expected.logRow(around)) + "\n";
            if (static_cast<std::size_t>(around) < lines.size())
                answer += mark + shownLine(lines[static_cast<std::size_t>(around)]) + "\n";
        }
        const TName given = runningInLines(lines, tick);
        const TRule rule = given == expected.running(tick) ? TRule::logRows : ruleBroken(expected, tick, given);
        verdict = differenceAt(expected, tick, context + answer, rule, foreignInLog(lines, expected));
        break;
    }
    countLogTicks(verdict, lines, expected);
    return verdict;
}

std::vector<std::string> cellsOf(std::string_view line)
{
    std::vector<std::string> cells;
    for (const std::string_view cell : cellViewsOf(line))
        cells.emplace_back(cell);
    return cells;
}

// The rows and columns the answer is checked on: all of them, or the first
// eight columns of the tasks' rows (and of the averages if the answer has
// them) for an answer in the form the statistics once had.
std::vector<std::vector<std::string>> statisticsWanted(
    const std::vector<std::string_view>& lines, const TExpected& expected)
{
    std::vector<std::vector<std::string>> rows;
    const std::vector<std::string> wanted = expected.statsRows();
    for (const std::string& row : wanted)
        rows.push_back(cellsOf(row));
    if (lines[0] == wanted[0])
        return rows;
    const bool withAverages = lines.size() == rows.size() && lines.back().starts_with(statsAveragesName);
    if (!withAverages)
        rows.pop_back();
    for (std::vector<std::string>& row : rows)
        row.resize(statsFirstColumns);
    return rows;
}

void countCells(TAnswerVerdict& verdict, const std::vector<std::vector<std::string>>& want,
    const std::vector<std::string_view>& lines)
{
    for (std::size_t row = 1; row < std::max(want.size(), lines.size()); ++row) {
        const std::vector<std::string> got = row < lines.size() ? cellsOf(lines[row]) : std::vector<std::string>();
        const std::size_t width = std::max(row < want.size() ? want[row].size() : 0, got.size());
        verdict.parts += static_cast<long long>(width);
        for (std::size_t cell = 0; row < want.size() && cell < want[row].size() && cell < got.size(); ++cell)
            verdict.partsRight += want[row][cell] == got[cell];
    }
}

// `skipped`: the blank lines before the answer's first, for the line numbers.
TAnswerVerdict checkStatistics(
    const std::vector<std::string_view>& lines, const TExpected& expected, std::size_t skipped)
{
    const std::vector<std::vector<std::string>> rows = statisticsWanted(lines, expected);
    const std::vector<std::string>& header = rows[0];
    TAnswerVerdict verdict
        = matchOf("статистика " + countOf(static_cast<long long>(expected.taskCount()), "задачи", "задач", "задач"));
    for (std::size_t row = 1; row < std::max(rows.size(), lines.size()); ++row) {
        const std::vector<std::string> want = row < rows.size() ? rows[row] : std::vector<std::string>();
        const std::vector<std::string> got = row < lines.size() ? cellsOf(lines[row]) : std::vector<std::string>();
        if (want == got)
            continue;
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
        break;
    }
    for (std::size_t row = 1; !verdict.matches && row < lines.size(); ++row) {
        const std::string name = cellsOf(lines[row])[0];
        if (name != statsAveragesName && !expected.hasTask(name)) {
            verdict.rule = TRule::foreignTask;
            verdict.report += foreignTaskText(name);
            break;
        }
    }
    verdict.form = TAnswerForm::statistics;
    verdict.ticks = expected.ticks();
    countCells(verdict, rows, lines);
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

bool isBlank(const std::vector<std::string_view>& lines)
{
    return std::all_of(lines.begin(), lines.end(),
        [](std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; });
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

// The answer checked against `expected`, in whichever form it is.
TAnswerVerdict checkAgainst(std::string_view answer, const std::string& source, const TExpected& expected)
{
    const std::vector<std::string_view> lines = linesOf(answer);
    if (isBlank(lines))
        return emptyAnswer(expected);
    // Blank lines before the first are skipped: the form is told by the
    // first line that holds something.
    const auto first = std::find_if(lines.begin(), lines.end(),
        [](std::string_view line) { return line.find_first_not_of(" \t") != std::string_view::npos; });
    const std::vector<std::string_view> fromFirst(first, lines.end());
    if (fromFirst[0] == expected.logRow(0)) {
        TAnswerVerdict verdict = checkLog(fromFirst, expected);
        verdict.form = TAnswerForm::log;
        return settled(verdict);
    }
    if (isStatisticsHeader(fromFirst[0], expected))
        return settled(checkStatistics(fromFirst, expected, static_cast<std::size_t>(first - lines.begin())));
    try {
        return settled(checkTwoColumns(lines, source, expected));
    } catch (const TUnreadable& unreadable) {
        TAnswerVerdict verdict = unreadableAnswer(unreadable.reason);
        verdict.ticks = expected.ticks();
        return verdict;
    }
}

TAnswerVerdict checkAnswer(
    std::string_view answer, const std::string& source, const TReplay& replay, const TChoiceTracker& choices)
{
    return checkAgainst(answer, source, TExpected(replay, choices));
}

TAnswerVerdict checkPolicyAnswer(std::string_view answer, const std::string& source, const TPolicyRun& run)
{
    return checkAgainst(answer, source, TExpected(run));
}

#include "answercheck.h"

#include "choicerules.h"
#include "choicetracker.h"
#include "exitstatus.h"
#include "outputs.h"
#include "replayrun.h"
#include "safetext.h"

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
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

// The expected run, read from the replay's log and choices.
class TExpected {
public:
    TExpected(const TReplay& replay, const TChoiceTracker& choices) : replay_(replay), choices_(choices) { }

    int ticks() const { return replay_.ticks(); }
    const TStatusLog& log() const { return replay_.scheduler().log(); }
    int firstRow(int tick) const { return replay_.statistics().firstRowOfTick(tick); }
    int rows(int tick) const { return replay_.statistics().rowsOfTick(tick); }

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
        const int lane = replay_.statistics().laneOfRow(row);
        const auto& left = replay_.records()[static_cast<std::size_t>(lane)].leftAtTick;
        return left && *left == tick;
    }
    const TChoiceTracker& choices() const { return choices_; }

private:
    const TReplay& replay_;
    const TChoiceTracker& choices_;
};

// The rule broken where the answer has `given` running at `tick`.
TRule ruleBroken(const TExpected& expected, int tick, const TName& given)
{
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

// The two-column form: tick and running task.
std::map<int, TName> readTwoColumns(const std::vector<std::string_view>& lines, const std::string& source)
{
    std::map<int, TName> given;
    int lastTick = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.find_first_not_of(" \t") == std::string_view::npos)
            continue;
        const std::size_t digits = line.find_first_not_of("0123456789");
        const std::string_view number = line.substr(0, digits);
        if (number.empty() || number.size() > 9) {
            if (i == 0)
                continue; // a header
            throw TReplayFailure(replayUnreadable,
                terminalText(source, 200) + ":" + std::to_string(i + 1)
                    + ": ожидается номер такта: " + terminalText(line, 60));
        }
        const int tick = std::stoi(std::string(number));
        if (tick <= lastTick)
            throw TReplayFailure(replayUnreadable,
                terminalText(source, 200) + ":" + std::to_string(i + 1) + ": такты должны идти по возрастанию");
        lastTick = tick;
        std::string_view name = digits == std::string_view::npos ? std::string_view() : line.substr(digits);
        const std::size_t from = name.find_first_not_of(" \t");
        name = from == std::string_view::npos ? std::string_view() : name.substr(from);
        given[tick] = name.empty() || name == "-" ? TName() : TName(std::string(name));
    }
    return given;
}

TAnswerVerdict differenceAt(int tick, const std::string& context, TRule rule)
{
    TAnswerVerdict verdict;
    verdict.summary = "ответ расходится с проигрыванием на такте " + std::to_string(tick);
    verdict.report
        = "Расхождение на такте " + std::to_string(tick) + ".\n" + context + "Правило: " + ruleText(rule) + ".\n";
    return verdict;
}

TAnswerVerdict checkTwoColumns(
    const std::vector<std::string_view>& lines, const std::string& source, const TExpected& expected)
{
    const std::map<int, TName> given = readTwoColumns(lines, source);
    const auto givenAt = [&](int tick) {
        const auto found = given.find(tick);
        return found == given.end() ? TName() : found->second;
    };
    const int last = std::max(expected.ticks(), given.empty() ? 0 : given.rbegin()->first);
    for (int tick = 1; tick <= last; ++tick) {
        if (expected.running(tick) == givenAt(tick))
            continue;
        std::string context = "Ожидается:\n";
        std::string answer = "В ответе:\n";
        for (int around = std::max(1, tick - 2); around <= std::min(last, tick + 2); ++around) {
            const std::string mark = around == tick ? "  > " : "    ";
            context += mark + std::to_string(around) + "\t" + shown(expected.running(around)) + "\n";
            answer += mark + std::to_string(around) + "\t" + shown(givenAt(around)) + "\n";
        }
        return differenceAt(tick, context + answer, ruleBroken(expected, tick, givenAt(tick)));
    }
    return {true, "Ответ совпадает с проигрыванием: " + std::to_string(expected.ticks()) + " тактов.\n", {}};
}

int tickOfLogLine(std::string_view line)
{
    const std::size_t digits = line.find_first_not_of("0123456789");
    const std::string_view number = line.substr(0, digits);
    return number.empty() || number.size() > 9 ? 0 : std::stoi(std::string(number));
}

// The name in a log line whose status is "Выполняется", for the rule.
TName runningInLines(const std::vector<std::string_view>& lines, int tick)
{
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (tickOfLogLine(lines[i]) != tick)
            continue;
        std::vector<std::string_view> cells;
        std::string_view rest = lines[i];
        for (std::size_t tab; (tab = rest.find('\t')) != std::string_view::npos; rest.remove_prefix(tab + 1))
            cells.push_back(rest.substr(0, tab));
        cells.push_back(rest);
        if (cells.size() >= 4 && cells[3] == statusWord(TTaskStatus::running))
            return std::string(cells[1]);
    }
    return std::nullopt;
}

TAnswerVerdict checkLog(const std::vector<std::string_view>& lines, const TReplay& replay, const TExpected& expected)
{
    const int rows = replay.scheduler().log().rowCount();
    const int total = std::max(rows, static_cast<int>(lines.size()));
    for (int row = 0; row < total; ++row) {
        const std::string want = row < rows ? logTsvRow(replay, row) : std::string();
        const std::string_view got = static_cast<std::size_t>(row) < lines.size() ? lines[row] : std::string_view();
        if (row < rows && static_cast<std::size_t>(row) < lines.size() && want == got)
            continue;
        const int tick = row < rows ? replay.statistics().tickOfRow(row) : tickOfLogLine(got);
        std::string context = "Ожидается:\n";
        std::string answer = "В ответе:\n";
        const int from = std::max(1, row - 3);
        for (int around = from; around <= row + 3; ++around) {
            const std::string mark = around == row ? "  > " : "    ";
            if (around < rows)
                context += mark + shownLine(logTsvRow(replay, around)) + "\n";
            if (static_cast<std::size_t>(around) < lines.size())
                answer += mark + shownLine(lines[static_cast<std::size_t>(around)]) + "\n";
        }
        const TName given = runningInLines(lines, tick);
        const TRule rule = given == expected.running(tick) ? TRule::logRows : ruleBroken(expected, tick, given);
        return differenceAt(tick, context + answer, rule);
    }
    return {true, "Ответ совпадает с проигрыванием: " + std::to_string(expected.ticks()) + " тактов.\n", {}};
}

std::vector<std::string> cellsOf(std::string_view line)
{
    std::vector<std::string> cells;
    for (std::size_t tab; (tab = line.find('\t')) != std::string_view::npos; line.remove_prefix(tab + 1))
        cells.emplace_back(line.substr(0, tab));
    cells.emplace_back(line);
    return cells;
}

TAnswerVerdict checkStatistics(const std::vector<std::string_view>& lines, const TReplay& replay)
{
    const std::vector<std::string> rows = statsTsvRows(replay);
    const std::vector<std::string> header = cellsOf(rows[0]);
    for (std::size_t row = 1; row < std::max(rows.size(), lines.size()); ++row) {
        const std::vector<std::string> want = row < rows.size() ? cellsOf(rows[row]) : std::vector<std::string>();
        const std::vector<std::string> got = row < lines.size() ? cellsOf(lines[row]) : std::vector<std::string>();
        if (want == got)
            continue;
        TAnswerVerdict verdict;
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
        verdict.report
            = "Расхождение в строке " + std::to_string(row + 1) + ", задача «" + task + "»: " + detail + ".\n";
        return verdict;
    }
    return {true, "Ответ совпадает с проигрыванием: статистика " + std::to_string(rows.size() - 1) + " задач.\n", {}};
}

} // namespace

TAnswerVerdict checkAnswer(
    std::string_view answer, const std::string& source, const TReplay& replay, const TChoiceTracker& choices)
{
    const std::vector<std::string_view> lines = linesOf(answer);
    const TExpected expected(replay, choices);
    if (!lines.empty() && lines[0] == logTsvRow(replay, 0))
        return checkLog(lines, replay, expected);
    if (!lines.empty() && lines[0] == statsTsvRows(replay)[0])
        return checkStatistics(lines, replay);
    return checkTwoColumns(lines, source, expected);
}

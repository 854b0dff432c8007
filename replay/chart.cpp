#include "chart.h"

#include "policyrun.h"
#include "replayrun.h"
#include "safetext.h"
#include "statuspalette.h"
#include "textblock.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

constexpr int labelWidth = 180;
constexpr int legendHeight = 34;
constexpr int laneHeight = 16;
constexpr int laneGap = 4;
constexpr int axisHeight = 36;
constexpr int margin = 10;
constexpr int legendWidth = 3 * 130;

struct TBands {
    int ticksPerBand;
    int count;
    int width; // pixels per band
};

// Without overflow for any tick count an int holds.
TBands bandsFor(int ticks, int maxBands)
{
    const int perBand = std::max(1, ticks <= 0 ? 1 : (ticks - 1) / maxBands + 1);
    const int count = std::max(1, ticks <= 0 ? 1 : (ticks - 1) / perBand + 1);
    return {perBand, count, std::clamp(1000 / count, 1, 32)};
}

const char* classOf(TTaskStatus status)
{
    switch (status) {
    case TTaskStatus::running: return "running";
    case TTaskStatus::waiting: return "waiting";
    case TTaskStatus::ready: break;
    }
    return "ready";
}

std::string escaped(const std::string& text)
{
    return xmlText(text);
}

// At most `limit` characters of a UTF-8 name, with an ellipsis when cut.
std::string laneLabel(const std::string& name, std::size_t limit = 24)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80 && characters++ == limit)
            return escaped(name.substr(0, i)) + "…";
    }
    return escaped(name);
}

std::int64_t axisStep(std::int64_t ticks)
{
    std::int64_t step = 1;
    for (;;) {
        for (const int factor : {1, 2, 5}) {
            if (ticks / (step * factor) <= 10)
                return step * factor;
        }
        step *= 10;
    }
}

// One band of one lane: the ticks it was listed in and its commonest status
// (the later status wins a tie, being the one the band ended in).
struct TBandCell {
    int band = -1;
    int from = 0;
    int to = 0;
    std::array<int, 3> counts {};
    TTaskStatus last = TTaskStatus::ready;

    TTaskStatus commonest() const
    {
        auto commonest = last;
        for (std::size_t s = 0; s < counts.size(); ++s) {
            if (counts[s] > counts[static_cast<std::size_t>(commonest)])
                commonest = static_cast<TTaskStatus>(s);
        }
        return commonest;
    }
};

// The log row tick `tick` wrote for lane `lane`, or -1. A tick's rows follow
// the list's order, which is the order tasks were added, so their lanes
// increase along the tick and a binary search finds the row.
int rowOfLane(const TTaskStatistics& statistics, int tick, int lane, int& hint)
{
    const int first = statistics.firstRowOfTick(tick);
    const int end = first + statistics.rowsOfTick(tick);
    // Most ticks list the same tasks as the one before: the lane is where it was.
    if (first + hint < end && statistics.laneOfRow(first + hint) == lane)
        return first + hint;
    int low = first;
    int high = end;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (statistics.laneOfRow(middle) < lane)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < end && statistics.laneOfRow(low) == lane) {
        hint = low - first;
        return low;
    }
    return -1;
}

// The start of a cell's rect, the same for every cell of one status.
const std::string& cellOpening(TTaskStatus status)
{
    static const std::array<std::string, 3> openings = [] {
        std::array<std::string, 3> texts;
        for (const TTaskStatus s : {TTaskStatus::running, TTaskStatus::waiting, TTaskStatus::ready})
            texts[static_cast<std::size_t>(s)]
                = std::string("<rect class=\"") + classOf(s) + "\" fill=\"" + statusFill(s).hex() + "\" x=\"";
        return texts;
    }();
    return openings[static_cast<std::size_t>(status)];
}

void writeCell(TTextBlock& out, const TBandCell& cell, const TBands& bands, std::string_view afterX)
{
    out << std::string_view(cellOpening(cell.commonest()))
        << static_cast<std::int64_t>(labelWidth + static_cast<std::int64_t>(cell.band) * bands.width) << afterX
        << cell.from << '-' << cell.to << std::string_view("\"/>\n");
    out.pieceDone();
}

// One lane's cells, band by band over the ticks the task can have been
// listed in; only the open band is kept.
void writeLane(std::ostream& stream, const TChartLanes& lanes, int lane, const TBands& bands, int top)
{
    const TChartLanes::TLane& shown = lanes.lanes[static_cast<std::size_t>(lane)];
    const std::string afterX = "\" y=\"" + std::to_string(top) + "\" width=\"" + std::to_string(bands.width)
        + "\" height=\"" + std::to_string(laneHeight) + "\" data-ticks=\"";
    TTextBlock out(stream);
    TBandCell cell;
    for (int tick = shown.firstTick; tick <= shown.lastTick; ++tick) {
        const std::optional<TTaskStatus> status = lanes.statusAt(lane, tick);
        if (!status)
            continue;
        const int band = (tick - 1) / bands.ticksPerBand;
        if (cell.band != band) {
            if (cell.band >= 0)
                writeCell(out, cell, bands, afterX);
            cell = {band, tick, tick, {}, *status};
        }
        cell.to = tick;
        cell.last = *status;
        ++cell.counts[static_cast<std::size_t>(cell.last)];
    }
    if (cell.band >= 0)
        writeCell(out, cell, bands, afterX);
}

void writeLegend(std::ostream& out)
{
    int x = labelWidth;
    for (const TTaskStatus status : {TTaskStatus::running, TTaskStatus::ready, TTaskStatus::waiting}) {
        out << "<rect class=\"" << classOf(status) << " legend\" fill=\"" << statusFill(status).hex() << "\" x=\"" << x
            << "\" y=\"" << margin << "\" width=\"14\" height=\"14\"/>"
            << "<text x=\"" << x + 20 << "\" y=\"" << margin + 12 << "\">" << statusWord(status) << "</text>\n";
        x += 130;
    }
}

void writeAxis(std::ostream& out, int ticks, const TBands& bands, int top)
{
    const int right = labelWidth + bands.count * bands.width;
    out << "<line class=\"axis\" stroke=\"#444444\" x1=\"" << labelWidth << "\" y1=\"" << top << "\" x2=\"" << right
        << "\" y2=\"" << top << "\"/>\n";
    const std::int64_t step = axisStep(ticks);
    for (std::int64_t tick = 1; tick <= ticks; tick = tick == 1 && step > 1 ? step : tick + step) {
        const auto x = labelWidth + (tick - 1) / bands.ticksPerBand * bands.width + bands.width / 2;
        out << "<line class=\"axis\" stroke=\"#444444\" x1=\"" << x << "\" y1=\"" << top << "\" x2=\"" << x
            << "\" y2=\"" << top + 4 << "\"/><text class=\"tick\" x=\"" << x << "\" y=\"" << top + 16 << "\">" << tick
            << "</text>\n";
    }
    out << "<text x=\"" << labelWidth << "\" y=\"" << top + 32 << "\">Такты";
    if (bands.ticksPerBand > 1)
        out << " (полоса — " << bands.ticksPerBand << " тактов, цвет — чаще всего бывший статус)";
    out << "</text>\n";
}

} // namespace

TChartLanes chartLanesOf(const TReplay& replay)
{
    TChartLanes lanes;
    const TTaskStatistics& statistics = replay.statistics();
    lanes.ticks = statistics.ticks();
    for (const TTaskRecord& record : statistics.records()) {
        const int last = record.leftAtTick ? std::min(*record.leftAtTick, lanes.ticks) : lanes.ticks;
        lanes.lanes.push_back({record.task->name, record.addedAtTick + 1, last});
    }
    const TStatusLog& log = replay.scheduler().log();
    lanes.statusAt = [&statistics, &log, hint = 0](int lane, int tick) mutable -> std::optional<TTaskStatus> {
        const int row = rowOfLane(statistics, tick, lane, hint);
        return row < 0 ? std::nullopt : std::optional<TTaskStatus>(log.statusAt(row));
    };
    return lanes;
}

TChartLanes chartLanesOf(const TPolicyRun& run)
{
    TChartLanes lanes;
    lanes.ticks = run.ticks();
    for (const TPolicyRecord& record : run.records()) {
        const int last = record.leftAtTick ? std::min(*record.leftAtTick, lanes.ticks) : lanes.ticks;
        lanes.lanes.push_back({record.task->name, record.addedAtTick + 1, last});
    }
    lanes.statusAt = [&run](int lane, int tick) { return run.statusAt(lane, tick); };
    return lanes;
}

void writeChartSvg(const TReplay& replay, std::ostream& out, int maxBands)
{
    writeChartSvg(chartLanesOf(replay), out, maxBands);
}

void writeChartSvg(const TChartLanes& chart, std::ostream& out, int maxBands)
{
    const int ticks = std::max(1, chart.ticks);
    const TBands bands = bandsFor(ticks, maxBands);
    const auto& records = chart.lanes;
    const int lanesTop = legendHeight + margin;
    const int axisTop = lanesTop + static_cast<int>(records.size()) * (laneHeight + laneGap) + laneGap;
    const int width = labelWidth + std::max(bands.count * bands.width, legendWidth) + 3 * margin;
    const int height = axisTop + axisHeight + margin;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << " " << height << "\" data-ticks=\"" << chart.ticks
        << "\" data-ticks-per-band=\"" << bands.ticksPerBand << "\">\n"
        << "<style>text{font:12px 'Liberation Sans',sans-serif;fill:#222}.tick{text-anchor:middle}"
           "</style>\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    writeLegend(out);
    for (std::size_t lane = 0; lane < records.size(); ++lane) {
        const int top = lanesTop + static_cast<int>(lane) * (laneHeight + laneGap);
        out << "<g class=\"lane\" data-task=\"" << escaped(records[lane].name) << "\">\n"
            << "<text x=\"" << margin << "\" y=\"" << top + 12 << "\">" << laneLabel(records[lane].name) << "</text>\n";
        writeLane(out, chart, static_cast<int>(lane), bands, top);
        out << "</g>\n";
    }
    writeAxis(out, chart.ticks, bands, axisTop);
    out << "</svg>\n";
}

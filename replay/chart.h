#pragma once

#include "statuslog.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

class TReplay;
class TPolicyRun;

// The lanes a chart shows: one per task in the order added, with the ticks
// it can have been listed in and its status in each (none: not listed).
struct TChartLanes {
    struct TLane {
        std::string name;
        int firstTick;
        int lastTick;
    };
    int ticks = 0;
    std::vector<TLane> lanes;
    std::function<std::optional<TTaskStatus>(int lane, int tick)> statusAt;
};

TChartLanes chartLanesOf(const TReplay& replay);
TChartLanes chartLanesOf(const TPolicyRun& run);

// A timeline chart as SVG: one lane per task in the order they were added,
// one cell per tick it was listed in, coloured by its status word, a tick
// axis and a legend in Russian. Beyond `maxBands` ticks, ticks are grouped
// into bands of equal length, each showing its commonest status.
void writeChartSvg(const TChartLanes& lanes, std::ostream& out, int maxBands = 1000);
void writeChartSvg(const TReplay& replay, std::ostream& out, int maxBands = 1000);

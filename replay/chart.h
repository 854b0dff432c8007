#pragma once

#include <ostream>

class TReplay;

// A timeline chart as SVG: one lane per task in the order they were added,
// one cell per tick it was listed in, coloured by its status word, a tick
// axis and a legend in Russian. Beyond `maxBands` ticks, ticks are grouped
// into bands of equal length, each showing its commonest status.
void writeChartSvg(const TReplay& replay, std::ostream& out, int maxBands = 1000);

#include "statuscolours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

constexpr double fillContrast = 3.0;

double linear(double encoded)
{
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour)
{
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// Chosen for white and for #1e1e1e, checked under simulated dichromacy.
QColor designedFill(TTaskStatus status, bool lightBackground)
{
    switch (status) {
    case TTaskStatus::running: return lightBackground ? QColor(0x1f, 0x3f, 0x8f) : QColor(0x3d, 0x65, 0xc7);
    case TTaskStatus::waiting: return lightBackground ? QColor(0x8d, 0x8d, 0xce) : QColor(0xa0, 0xa0, 0xc8);
    case TTaskStatus::ready: break;
    }
    return lightBackground ? QColor(0xb8, 0x85, 0x0f) : QColor(0xf2, 0xc1, 0x4e);
}

} // namespace

double contrastRatio(const QColor& first, const QColor& second)
{
    const double a = luminance(first) + 0.05;
    const double b = luminance(second) + 0.05;
    return a > b ? a / b : b / a;
}

namespace {

TStatusColours colours(TTaskStatus status, const QColor& background)
{
    const bool light = contrastRatio(background, Qt::black) >= contrastRatio(background, Qt::white);
    QColor fill = designedFill(status, light);
    // Away from the background in lightness, in steps, until it stands out.
    for (int step = 0; step < 50 && contrastRatio(fill, background) < fillContrast; ++step) {
        const float lightness = fill.lightnessF() + (light ? -0.02F : 0.02F);
        fill = QColor::fromHslF(fill.hslHueF(), fill.hslSaturationF(), std::clamp(lightness, 0.0F, 1.0F));
    }
    const QColor ink
        = contrastRatio(fill, Qt::black) >= contrastRatio(fill, Qt::white) ? QColor(Qt::black) : QColor(Qt::white);
    return {QColor(fill.rgb()), ink}; // in the 8 bits a channel that it is painted in
}

} // namespace

// Worked out once for each background: the views ask for every cell and
// row they paint, and the search above takes powers at each step.
TStatusColours statusColours(TTaskStatus status, const QColor& background)
{
    thread_local std::optional<QColor> lastBackground;
    thread_local std::array<TStatusColours, 3> lastColours;
    if (lastBackground != background) {
        for (const TTaskStatus each : {TTaskStatus::running, TTaskStatus::waiting, TTaskStatus::ready})
            lastColours[static_cast<std::size_t>(each)] = colours(each, background);
        lastBackground = background;
    }
    return lastColours[static_cast<std::size_t>(status)];
}

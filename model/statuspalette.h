#pragma once

#include "statuslog.h"

#include <cstdint>
#include <string>

// The colours of the three status words, shared by every picture of a run
// (the timeline window and the SVG chart). Dark blue, yellow and lavender
// differ in lightness as well as in hue, so that under simulated
// protanopia, deuteranopia and tritanopia every pair stays more than 30
// apart in CIELAB.
struct TRgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;

    // "#rrggbb"
    std::string hex() const
    {
        static constexpr char digits[] = "0123456789abcdef";
        std::string text = "#";
        for (const std::uint8_t part : {red, green, blue}) {
            text += digits[part >> 4];
            text += digits[part & 0xF];
        }
        return text;
    }
};

constexpr TRgb statusFill(TTaskStatus status)
{
    switch (status) {
    case TTaskStatus::running: return {0x1f, 0x3f, 0x8f};
    case TTaskStatus::waiting: return {0xa0, 0xa0, 0xc8};
    case TTaskStatus::ready: break;
    }
    return {0xf2, 0xc1, 0x4e};
}

// What text drawn on a status's fill is written in, readable on it.
constexpr TRgb statusInk(TTaskStatus status)
{
    return status == TTaskStatus::running ? TRgb {0xff, 0xff, 0xff} : TRgb {0x00, 0x00, 0x00};
}

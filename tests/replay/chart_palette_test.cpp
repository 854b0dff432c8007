// The status colours as the chart writes them, seen by readers with each of
// the three kinds of dichromacy: every pair stays at least 30 apart (CIELAB
// ΔE76). The dichromacy is simulated with the severity-1 matrices of
// Machado, Oliveira and Fernandes (2009), applied to linear RGB.
#include "chart.h"
#include "replayrun.h"
#include "scenario.h"

#include "gtestsupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <string>

namespace {

using TMatrix = std::array<std::array<double, 3>, 3>;
using TVector = std::array<double, 3>;

struct TVision : test_support::TNamedCase {
    TMatrix simulation;
};

const TVision visions[] = {
    {{"normal"}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {{"protanopia"},
        {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {{"deuteranopia"},
        {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {{"tritanopia"},
        {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

TVector times(const TMatrix& m, const TVector& v)
{
    TVector out {};
    for (std::size_t row = 0; row < 3; ++row)
        out[row] = m[row][0] * v[0] + m[row][1] * v[1] + m[row][2] * v[2];
    return out;
}

double linearOf(int encoded)
{
    const double c = encoded / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// sRGB "#rrggbb" seen through `vision`, in CIELAB under D65.
TVector labOf(const std::string& hex, const TVision& vision)
{
    TVector linear {};
    for (std::size_t i = 0; i < 3; ++i)
        linear[i] = linearOf(std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16));
    TVector seen = times(vision.simulation, linear);
    for (double& c : seen)
        c = std::clamp(c, 0.0, 1.0);
    const TMatrix toXyz {
        {{0.4124564, 0.3575761, 0.1804375}, {0.2126729, 0.7151522, 0.0721750}, {0.0193339, 0.1191920, 0.9503041}}};
    const TVector xyz = times(toXyz, seen);
    const TVector white {0.95047, 1.0, 1.08883};
    auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
    const double fx = f(xyz[0] / white[0]);
    const double fy = f(xyz[1] / white[1]);
    const double fz = f(xyz[2] / white[2]);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double deltaE76(const TVector& a, const TVector& b)
{
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// The fill of each status class, as the cells and the legend of a chart
// give it; every rect of one class must give the same fill.
std::map<std::string, std::string> fillsOfAChart()
{
    TReplay replay([](int, const std::string&) {});
    replay.run(parseScenario("add A 3 10\nadd B 5 5\nadd C 5 1\nstart\ntick 2\nedit 2 blocked=yes\ntick 6\n"));
    std::ostringstream out;
    writeChartSvg(replay, out);
    const std::string svg = out.str();
    // Each <rect class="STATUS..." fill="#rrggbb": read by hand, as GCC 12
    // warns falsely inside std::regex under the sanitizers.
    std::map<std::string, std::string> fills;
    const std::string opening = "<rect class=\"";
    for (std::size_t at = svg.find(opening); at != std::string::npos; at = svg.find(opening, at + 1)) {
        const std::size_t classStart = at + opening.size();
        const std::size_t classEnd = svg.find('"', classStart);
        const std::string cls = svg.substr(classStart, classEnd - classStart);
        const std::string status = cls.substr(0, cls.find(' '));
        if (status != "running" && status != "ready" && status != "waiting")
            continue;
        const std::string fillAttribute = "\" fill=\"#";
        if (svg.compare(classEnd, fillAttribute.size(), fillAttribute) != 0)
            continue;
        const std::string fill = svg.substr(classEnd + fillAttribute.size() - 1, 7);
        const auto [known, inserted] = fills.emplace(status, fill);
        EXPECT_EQ(known->second, fill) << "two fills for " << known->first;
    }
    return fills;
}

class StatusColours : public testing::TestWithParam<TVision> { };

TEST_P(StatusColours, EveryPairIsAtLeastThirtyApart)
{
    const auto fills = fillsOfAChart();
    ASSERT_EQ(fills.size(), 3u);
    for (auto a = fills.begin(); a != fills.end(); ++a) {
        for (auto b = std::next(a); b != fills.end(); ++b) {
            const double distance = deltaE76(labOf(a->second, GetParam()), labOf(b->second, GetParam()));
            EXPECT_GE(distance, 30.0) << a->first << " " << a->second << " and " << b->first << " " << b->second;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Chart, StatusColours, testing::ValuesIn(visions), test_support::TCaseName());

// The conversion itself, on values any colour table gives.
TEST(ColourConversion, KnownColoursHaveTheirKnownLab)
{
    const TVision& normal = visions[0];
    EXPECT_NEAR(labOf("#ffffff", normal)[0], 100.0, 0.01);
    EXPECT_NEAR(deltaE76(labOf("#000000", normal), {0, 0, 0}), 0.0, 0.01);
    const TVector red = labOf("#ff0000", normal);
    EXPECT_NEAR(red[0], 53.24, 0.05);
    EXPECT_NEAR(red[1], 80.09, 0.05);
    EXPECT_NEAR(red[2], 67.20, 0.05);
    // A protanope cannot tell red from a dark yellow-brown: the simulated
    // red has almost no red-green opponent left.
    EXPECT_LT(std::abs(labOf("#ff0000", visions[1])[1]), 15.0);
}

} // namespace

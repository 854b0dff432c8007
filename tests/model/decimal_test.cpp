#include "decimal.h"

#include "gtestsupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct DecimalCase : test_support::TNamedCase {
    std::string text;
    std::optional<std::int32_t> value;
};

class ParseDecimal : public testing::TestWithParam<DecimalCase> { };

TEST_P(ParseDecimal, ReadsPlainSignedDecimalsOnly)
{
    EXPECT_EQ(parseDecimal(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseDecimal,
    testing::Values(DecimalCase {"Plain", "1000", 1000}, DecimalCase {"Zero", "0", 0},
        DecimalCase {"LeadingZeros", "007", 7}, DecimalCase {"Negative", "-5", -5},
        DecimalCase {"ExplicitPlus", "+12", 12}, DecimalCase {"BlanksAround", " 12 ", 12},
        DecimalCase {"Int32Max", "2147483647", 2147483647}, DecimalCase {"Int32Min", "-2147483648", -2147483647 - 1},
        DecimalCase {"Empty", "", std::nullopt}, DecimalCase {"OnlyBlanks", "   ", std::nullopt},
        DecimalCase {"LoneMinus", "-", std::nullopt}, DecimalCase {"LonePlus", "+", std::nullopt},
        DecimalCase {"DoubleMinus", "--5", std::nullopt}, DecimalCase {"PlusMinus", "+-5", std::nullopt},
        DecimalCase {"TrailingSign", "5-", std::nullopt}, DecimalCase {"InnerBlank", "1 2", std::nullopt},
        DecimalCase {"DecimalPoint", "1.5", std::nullopt}, DecimalCase {"JustAboveInt32", "2147483648", std::nullopt},
        DecimalCase {"Huge", "9999999999999999999", std::nullopt},
        DecimalCase {"FullWidthDigits", "\xEF\xBC\x91\xEF\xBC\x92", std::nullopt},
        DecimalCase {"TwoLines", "12\n34", std::nullopt}, DecimalCase {"Hex", "0x10", std::nullopt}),
    [](const testing::TestParamInfo<DecimalCase>& info) { return std::string(info.param.name); });

} // namespace

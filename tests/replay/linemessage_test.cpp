// The one form of a line's fault: "SOURCE:LINE: message".
#include "linemessage.h"

#include "gtestsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TLineMessageCase : test_support::TNamedCase {
    std::string source;
    std::int64_t line;
    std::string message;
    std::string expected;
};

class LineMessage : public testing::TestWithParam<TLineMessageCase> { };

TEST_P(LineMessage, NamesTheSourceAndTheLine)
{
    EXPECT_EQ(lineMessage(GetParam().source, GetParam().line, GetParam().message), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineMessage,
    testing::Values(TLineMessageCase {{"ALine"}, "lesson.scenario", 12, "неизвестная команда: fly",
                        "lesson.scenario:12: неизвестная команда: fly"},
        TLineMessageCase {
            {"TheWholeInput"}, "<stdin>", 0, "стандартный ввод закрыт", "<stdin>: стандартный ввод закрыт"},
        TLineMessageCase {{"AControlInTheSource"}, "a\x1b[2J.scenario", 3, "m", "a\\x1b[2J.scenario:3: m"},
        TLineMessageCase {{"TheMessageAsItIs"}, "f", 1, "a\tb", "f:1: a\tb"}),
    test_support::TCaseName());

} // namespace

#pragma once

#include "thrown.h"

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>

// Expects `statement` to throw `exception_type` with exactly `message`.
#define EXPECT_THROW_MSG(statement, exception_type, message)                                                           \
    EXPECT_EQ(test_support::messageThrown<exception_type>([&] { statement; }), std::optional<std::string>(message))

namespace test_support {

// The base of a table row: its name names the case in test output.
struct TNamedCase {
    const char* name;
};

// Found for every row type derived from TNamedCase, and chosen over
// GoogleTest's byte dump as the more constrained template.
template <class Row>
requires std::derived_from<Row, TNamedCase>
void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name;
}

// For INSTANTIATE_TEST_SUITE_P: each row's test is named after the row.
struct TCaseName {
    template <class Row> std::string operator()(const testing::TestParamInfo<Row>& info) const
    {
        return info.param.name;
    }
};

} // namespace test_support

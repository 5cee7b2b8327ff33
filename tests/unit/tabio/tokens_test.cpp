// Conversions that the converters share for token values and times.
#include "tokens.h"

#include <climits>

#include <gtest/gtest.h>

namespace {

TEST(Truncation, NeverLeavesTheIntRange) {
    EXPECT_EQ(trunc_int(2.9), 2);
    EXPECT_EQ(trunc_int(-2.9), -2);
    EXPECT_EQ(trunc_int(1e30), INT_MAX);
    EXPECT_EQ(trunc_int(-1e30), INT_MIN);
    EXPECT_EQ(trunc_int(__builtin_nan("")), 0);
}

} // namespace

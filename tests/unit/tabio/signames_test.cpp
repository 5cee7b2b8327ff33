// Finding a declared signal by name, as valid and enable names are found.
#include "signames.h"

#include <gtest/gtest.h>

namespace {

struct Sig {
    char sig_name[16];
};
// The name "a" sits at indexes 0 and 4, and the ranged "d[7:0]" at 1 comes before the plain "d" at
// 3, so the tests can tell the first match from a later one.
const Sig Sigs[] = {{"a"}, {"d[7:0]"}, {"ab"}, {"d"}, {"a"}};
constexpr int N = 5;

TEST(FindSignal, FindsTheFirstOfTheName) {
    EXPECT_EQ(find_signal(Sigs, N, "a"), 0);
    EXPECT_EQ(find_signal(Sigs, N, "ab"), 2);
    EXPECT_EQ(find_signal(Sigs, N, "b"), -1);
    EXPECT_EQ(find_signal(Sigs, N, ""), -1);
    EXPECT_EQ(find_signal(Sigs, 0, "a"), -1);
}

TEST(FindSignal, RangedNamesMatchTheBusByItsName) {
    EXPECT_EQ(find_signal(Sigs, N, "d"), 3) << "exact names only";
    // With the flag set, the search stops at index 1, because the bus d[7:0] comes before the
    // exact d.
    EXPECT_EQ(find_signal(Sigs, N, "d", true), 1) << "d[7:0] is the signal d";
    EXPECT_EQ(find_signal(Sigs, N, "d[7:0]", true), 1);
    EXPECT_EQ(find_signal(Sigs, N, "d[7", true), -1);
}

} // namespace

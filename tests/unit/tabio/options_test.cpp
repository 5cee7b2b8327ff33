// Option values are numbers as a whole or refused; the forms a valid number
// took before (blanks in front, a sign, exponents and hexadecimal fractions
// for the real-valued options) still read the same.
#include "options.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace {

// One row of a table: the option's text, whether it is taken, and the
// value it gives.
template <class T> struct Case {
    const char *text;
    bool ok;
    T value;
};

// Runs every row through the parser; a refused text leaves the value as
// it was.
template <class T, size_t N>
void check_table(const Case<T> (&cases)[N], bool (*parse)(const char *, T *)) {
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        T v = T(12345);
        EXPECT_EQ(parse(c.text, &v), c.ok);
        EXPECT_EQ(v, c.ok ? c.value : T(12345)) << "unchanged when refused";
    }
}

TEST(Options, IntegerTakesOnlyWholeDecimalNumbers) {
    const Case<long> cases[] = {
        {"0", true, 0},
        {"20", true, 20},
        {"-1", true, -1},
        {"+7", true, 7},
        {" 2", true, 2},
        {"\t 2", true, 2},
        {"007", true, 7},
        {"99999999999999999999999", true, LONG_MAX}, // the caller's range check applies
        {"-99999999999999999999999", true, LONG_MIN},
        {"2,5", false, 0},
        {"1e3", false, 0},
        {"0x5", false, 0},
        {"1.5", false, 0},
        {"", false, 0},
        {" ", false, 0},
        {"-", false, 0},
        {"2 ", false, 0},
        {"abc", false, 0},
        {"5abc", false, 0},
        {"inf", false, 0},
        {"nan", false, 0},
    };
    check_table(cases, parse_int_option);
}

TEST(Options, RealTakesWholeNumbersAsStrtodReadsThem) {
    const Case<double> cases[] = {
        {"0", true, 0.0},
        {"2.5", true, 2.5},
        {"-1", true, -1.0},
        {" 2", true, 2.0},
        {"1e3", true, 1000.0},
        {".5", true, 0.5},
        {"5.", true, 5.0},
        {"0x5", true, 5.0},
        {"0x1.8p1", true, 3.0},
        {"inf", true, HUGE_VAL},
        {"-Infinity", true, -HUGE_VAL},
        {"1e999", true, HUGE_VAL},
        {"2,5", false, 0},
        {"1,5", false, 0},
        {"", false, 0},
        {" ", false, 0},
        {"2 ", false, 0},
        {"1e", false, 0},
        {"abc", false, 0},
        {"nan", false, 0},
        {"-nan", false, 0},
        {"nan(1)", false, 0},
    };
    check_table(cases, parse_double_option);
}

TEST(Options, ScaleIsFiniteAndAboveZeroInSinglePrecision) {
    const Case<float> cases[] = {
        {"1", true, 1.0f},       {"2.5", true, 2.5f},   {" 0.1", true, 0.1f}, {"1e-3", true, 1e-3f},
        {"0x1p-2", true, 0.25f}, {"3e38", true, 3e38f}, {"0", false, 0},      {"-0", false, 0},
        {"-1", false, 0},        {"1e-50", false, 0}, // 0 in single precision
        {"1e39", false, 0},                           // beyond single precision
        {"inf", false, 0},       {"nan", false, 0},     {"2,5", false, 0},    {"", false, 0},
        {"2 ", false, 0},
    };
    check_table(cases, parse_scale);
}

} // namespace

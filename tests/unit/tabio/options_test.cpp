// Option values are numbers as a whole or refused; the forms a valid number
// took before (blanks in front, a sign, exponents and hexadecimal fractions
// for the real-valued options) still read the same.
#include "options.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace {

TEST(Options, IntegerTakesOnlyWholeDecimalNumbers) {
    const struct {
        const char *text;
        bool ok;
        long value;
    } cases[] = {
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
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        long v = 12345;
        EXPECT_EQ(parse_int_option(c.text, &v), c.ok);
        EXPECT_EQ(v, c.ok ? c.value : 12345) << "unchanged when refused";
    }
}

TEST(Options, RealTakesWholeNumbersAsStrtodReadsThem) {
    const struct {
        const char *text;
        bool ok;
        double value;
    } cases[] = {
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
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        double v = 12345.0;
        EXPECT_EQ(parse_double_option(c.text, &v), c.ok);
        EXPECT_EQ(v, c.ok ? c.value : 12345.0) << "unchanged when refused";
    }
}

TEST(Options, ScaleIsFiniteAndAboveZeroInSinglePrecision) {
    const struct {
        const char *text;
        bool ok;
        float value;
    } cases[] = {
        {"1", true, 1.0f},       {"2.5", true, 2.5f},   {" 0.1", true, 0.1f}, {"1e-3", true, 1e-3f},
        {"0x1p-2", true, 0.25f}, {"3e38", true, 3e38f}, {"0", false, 0},      {"-0", false, 0},
        {"-1", false, 0},        {"1e-50", false, 0}, // 0 in single precision
        {"1e39", false, 0},                           // beyond single precision
        {"inf", false, 0},       {"nan", false, 0},     {"2,5", false, 0},    {"", false, 0},
        {"2 ", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        float v = 12345.0f;
        EXPECT_EQ(parse_scale(c.text, &v), c.ok);
        EXPECT_EQ(v, c.ok ? c.value : 12345.0f) << "unchanged when refused";
    }
}

} // namespace

// Token values as the scanner installs them: header numbers carry their
// value (x and z digits end a number, values beyond int saturate), names
// their text, cut at 255 characters, and the fields of rows their whole
// text, whether it has x or z digits and their line.
#include <climits>
#include <cstring>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "vecstep.h"

namespace {

struct NumberCase {
    const char *text;
    int base;
    int value;
};

// How a case shows in messages and test listings: its text, not its bytes.
void PrintTo(const NumberCase &c, std::ostream *os) {
    *os << '"' << c.text << "\" base " << c.base << " is " << c.value;
}

class HeaderNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(HeaderNumbers, ValueOfTheLongestNumberPrefix) {
    const NumberCase &c = GetParam();
    std::string text = c.text;
    install_number(text.c_str(), text.size(), c.base);
    EXPECT_EQ(yylval->ival, c.value) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Values, HeaderNumbers,
    ::testing::Values(NumberCase{"0", 10, 0}, NumberCase{"12", 10, 12}, NumberCase{"x", 10, 0},
                      NumberCase{"1x", 10, 1}, NumberCase{"01z0", 10, 1},
                      NumberCase{"2147483647", 10, INT_MAX}, NumberCase{"2147483648", 10, INT_MAX},
                      NumberCase{"99999999999999999999999", 10, INT_MAX},
                      NumberCase{"0x1F", 16, 31}, NumberCase{"0x1z", 16, 1},
                      NumberCase{"0xaB", 16, 171}, NumberCase{"0xx", 16, 0},
                      NumberCase{"0x7fffffff", 16, INT_MAX}, NumberCase{"0x80000000", 16, INT_MAX},
                      NumberCase{"0xffffffffffffffffff", 16, INT_MAX}),
    // Each case is named by its base and text (letters and digits only), so
    // that the names stay the same from run to run and one can be picked by
    // name ("ctest -R HeaderNumbers.*base16_0x1F").
    [](const ::testing::TestParamInfo<NumberCase> &info) {
        return "base" + std::to_string(info.param.base) + "_" + info.param.text;
    });

TEST(Names, AreCutAt255Characters) {
    std::string name(300, 'n');
    install(name.c_str(), name.size());
    EXPECT_EQ(std::string(yylval->name), std::string(255, 'n'));
    std::string shorter = "ab";
    install(shorter.c_str(), shorter.size());
    EXPECT_STREQ(yylval->name, "ab");
}

TEST(Fractions, AreTheNearestDoubleNarrowedToFloat) {
    install_float("0.1");
    EXPECT_EQ(yylval->fval, (float)0.1);
    install_float(".5");
    EXPECT_EQ(yylval->fval, 0.5f);
    install_float("16777217.0"); // not a float: rounds to even
    EXPECT_EQ(yylval->fval, 16777216.0f);
}

struct FieldCase {
    const char *text;
    bool xz;
};

void PrintTo(const FieldCase &c, std::ostream *os) {
    *os << '"' << c.text << "\" xz " << c.xz;
}

class Fields : public ::testing::TestWithParam<FieldCase> {};

// Each length a short text is copied in differently (1, 2-3, 4-7, 8-16
// characters), one just past the short texts and the longest a row keeps.
TEST_P(Fields, KeepTheirWholeTextTheirDigitsAndTheirLine) {
    const FieldCase &c = GetParam();
    std::string text = c.text;
    Lines.ended = 40 + (long long)text.size();
    install_field(text.c_str(), text.size(), c.xz);
    const NameType *v = yylval;
    EXPECT_EQ(std::string(v->name), text);
    EXPECT_EQ(v->len, (int)text.size());
    EXPECT_EQ(v->xz, c.xz);
    EXPECT_EQ(v->line, 41 + (long long)text.size());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Fields,
    ::testing::Values(FieldCase{"1", false}, FieldCase{"z", true}, FieldCase{"10", false},
                      FieldCase{"a0f", false}, FieldCase{"1x0z", true}, FieldCase{"0123456", false},
                      FieldCase{"01234567", false}, FieldCase{"0123456789abcdef", false},
                      FieldCase{"0123456789abcdefx", true},
                      FieldCase{"1111111111111111111111111111111111111111111111111111111111111111"
                                "111111111111111111111111111111111111111111111111111111111111111",
                                false}),
    [](const ::testing::TestParamInfo<FieldCase> &info) {
        return "len" + std::to_string(strlen(info.param.text)) + "_" +
               (info.param.xz ? "xz" : "digits");
    });

// A field's value is a slot of its own: the values of the tokens that
// follow it in the same production leave it as it was.
TEST(FieldValues, StayWhileLaterTokensAreScanned) {
    std::string first = "0123456789abcdef", second = "7";
    install_field(first.c_str(), first.size(), false);
    const NameType *v = yylval;
    install_field(second.c_str(), second.size(), false);
    install("name", 4);
    EXPECT_STREQ(v->name, first.c_str());
    EXPECT_EQ(v->len, 16);
    EXPECT_STREQ(yylval->name, "name");
}

} // namespace

// Strict checking: the line so far as the messages quote it, quoted token
// texts, the syntax error in words for each place an error is found, and
// the end of a run that reported faults.
#include "front.h"
#include "strict.h"
#include "tablein.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using ::testing::ExitedWithCode;

const FrontWriter Quiet = {
    .signal = [](const SignalDecl &) {},
    .clock = [](const SignalDecl &, const ClockDecl &) {},
    .row_dropped = nullptr,
};

// Token codes of a small grammar, and their words.
enum { Eol = 300, Num, Name, RBracket, LParen, RParen, KwE };
const TokenWord Words[] = {{Eol, "the end of the line"},
                           {Num, "a number"},
                           {Name, "a name"},
                           {RBracket, "']'"},
                           {LParen, "'('"},
                           {RParen, "')'"},
                           {KwE, "@e"},
                           {0, nullptr}};

void start() {
    front_begin(DriveDialect, Quiet);
    strict_begin();
    Table.name = "t.tab";
}

// Logs each token of the line as a scanner would.
void scan(std::initializer_list<const char *> tokens) {
    for (const char *t : tokens)
        line_token(t, strlen(t));
}

std::string line_so_far() {
    return std::string(LineSoFar.text, static_cast<size_t>(LineSoFar.len));
}

// The message a syntax error gives, found `text` (token `tok`), with the
// tokens the parser could have taken.
void expect_message(int tok, const char *text, std::initializer_list<int> expected,
                    const char *message) {
    const int *want = expected.begin();
    EXPECT_EXIT(
        {
            strict_syntax_error(Lookahead{tok, text, strlen(text), Eol}, want,
                                static_cast<int>(expected.size()), Words);
            exit(0);
        },
        ExitedWithCode(0), ::testing::StrEq(message));
}

TEST(LineSoFar, TokensJoinAsATableWritesThem) {
    start();
    scan({"d", "[", "7", ":", "0", "]", "@i", " 3"});
    EXPECT_EQ(line_so_far(), "d[7:0] @i 3");
    line_eol();
    EXPECT_EQ(LineSoFar.len, 0);
    EXPECT_EQ(LineSoFar.ended_len, 11);
    scan({"clk", "@c", "0", "(", "5", ")"});
    EXPECT_EQ(line_so_far(), "clk @c 0 (5)");
    // A number is logged only on a line that began with another token.
    line_eol();
    line_number("1", 1);
    EXPECT_EQ(LineSoFar.len, 0);
}

TEST(LineSoFar, LongLineKeepsItsStartAndIsMarkedCut) {
    start();
    std::string name(100, 'n');
    scan({name.c_str(), "@i", name.c_str()});
    EXPECT_EQ(line_so_far(), name + " @i");
    EXPECT_TRUE(LineSoFar.cut);
}

TEST(QuotedText, BlankDroppedUnprintableEscapedLongCut) {
    EXPECT_STREQ(quoted_text(" o4", 3), "o4");
    EXPECT_STREQ(quoted_text("a\rb'", 4), "a\\x0Db\\x27");
    std::string longer(50, 'x');
    EXPECT_EQ(std::string(quoted_text(longer.data(), longer.size())), std::string(40, 'x') + "...");
}

TEST(SyntaxInWords, EachPlaceAnErrorIsFound) {
    // A row: the fields read so far make it one.
    start();
    line_eol();
    line_eol();
    row_field(1, 3, 512);
    expect_message(Name, " o4", {Num, Eol},
                   "t.tab:3: error: 'o4' is not a value: a row holds numbers\n");

    // The first token of a line.
    start();
    scan({"@e"});
    expect_message(KwE, "@e", {Num, Name, Eol},
                   "t.tab:1: error: '@e' cannot begin a line: expected a number, a name or the end "
                   "of the line\n");

    // A bus without its closing bracket.
    start();
    scan({"d", "[", "7", ":", "0", "@e"});
    expect_message(KwE, "@e", {RBracket},
                   "t.tab:1: error: bus d[7:0 has no closing ']' (found '@e')\n");

    // A line that ends too early names the line it ended and its own line.
    start();
    line_eol();
    scan({"clk", "@c", "0", "(", "5"});
    line_eol();
    expect_message(Eol, "\n", {RParen},
                   "t.tab:2: error: the end of the line after 'clk @c 0 (5': expected ')'\n");

    // Anything else: what was found, after what, and the words of what could
    // have come, each once.
    start();
    scan({"d", "@e", "x"});
    expect_message(Name, "x", {Num, Num, LParen},
                   "t.tab:1: error: 'x' after 'd @e': expected a number or '('\n");
}

TEST(StrictEnd, FailsOnlyARunThatReportedAFault) {
    start();
    EXPECT_EXIT(
        {
            strict_end();
            exit(0);
        },
        ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            table_error(4, "value '%s' of %s: a single bit takes 0 or 1", "2", "a");
            table_error(5, "another");
            strict_end();
            exit(0);
        },
        ExitedWithCode(1),
        "t.tab:4: error: value '2' of a: a single bit takes 0 or 1\nt.tab:5: error: another\n"
        "t.tab: 2 errors\n");
}

} // namespace

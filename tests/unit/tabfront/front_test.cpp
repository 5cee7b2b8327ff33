// The table front end through each dialect's policy: what a declaration
// line commits, the rows it takes, drops and refuses, the lines it names,
// the token limit and clock scaling.
#include "front.h"
#include "scale.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using ::testing::ExitedWithCode;
using ::testing::HasSubstr;

// What the writer was given, in order.
struct Committed {
    std::vector<SignalDecl> signals;
    std::vector<std::string> clocks; // the reference's name and phase count
    std::vector<int> dropped;        // fields of each dropped row
};
// The writer's callbacks capture nothing, so what they are handed lands in this one global record;
// start resets it, or a test's second dialect would see the first run's commits.
Committed Got;

// Each callback only appends to Got in call order; a clock is kept as its reference's text and its
// phase count, so a clock on clk with two phases reads "clk/2".
const FrontWriter Recorder = {
    .signal = [](const SignalDecl &d) { Got.signals.push_back(d); },
    .clock =
        [](const SignalDecl &ref, const ClockDecl &c) {
            Got.clocks.push_back(std::string(ref_text(ref)) + "/" + std::to_string(c.phases));
        },
    .row_dropped = [](int fields) { Got.dropped.push_back(fields); },
};

// Clearing Got before front_begin lets one test run the front end under two dialects in turn and
// check each run alone.
void start(const DialectPolicy &d) {
    Got = Committed{};
    front_begin(d, Recorder);
}

// The status a shell sees.
int seen(int status) {
    // A parent sees only the low eight bits of a child's exit status, so ExitedWithCode is given
    // status & 0xff; a status of 256 would be seen as 0.
    return status & 0xff;
}

// ---- declarations -------------------------------------------------------------

TEST(Declarations, ReferencesGiveShapeSizeAndDigitsOneMeaning) {
    start(StepDialect);
    ref_wire("a");
    decl_kind(KindInput);
    decl_line_end();
    // d[9:2] is expected with 9 - 2 + 1 = 8 bits and (9 - 2 + 4) / 4 = 2 hexadecimal digits, as
    // bus_size and bus_hex_digits compute them; a wire counts as one bit and one digit.
    ref_bus("d", 9, 2);
    decl_kind(KindOutput);
    decl_line_end();
    ref_bit("q", 3);
    decl_kind(KindInput);
    decl_line_end();
    ASSERT_EQ(Got.signals.size(), 3u);
    const SignalDecl &a = Got.signals[0], &d = Got.signals[1], &q = Got.signals[2];
    EXPECT_EQ(a.shape, RefShape::Wire);
    EXPECT_EQ(a.size, 1);
    EXPECT_EQ(a.hex_digits, 1);
    EXPECT_EQ(d.shape, RefShape::Bus);
    EXPECT_EQ(d.size, 8);
    EXPECT_EQ(d.hex_digits, 2);
    EXPECT_EQ(d.kind, KindOutput);
    EXPECT_EQ(q.shape, RefShape::Bit);
    EXPECT_EQ(q.msb, 3);
    EXPECT_STREQ(ref_text(q), "q[3]");
    EXPECT_STREQ(ref_text(d), "d");
    EXPECT_EQ(DeclaredSignals, 3);
}

TEST(Declarations, TimesCarryOverAndOptionsFillTheRecord) {
    start(DriveDialect);
    ref_wire("a");
    decl_kind(KindInput);
    decl_edge(5);
    decl_valid("ok");
    decl_line_end();
    // b declares no edge, so it keeps a's 5; decl_enable without decl_kind is expected to make it
    // bidirectional with polarity 1, and without decl_valid it is not qualified.
    ref_wire("b");
    decl_enable("oe", 1);
    decl_strobe(7);
    decl_line_end();
    ASSERT_EQ(Got.signals.size(), 2u);
    EXPECT_EQ(Got.signals[0].edge, 5);
    EXPECT_TRUE(Got.signals[0].qualified);
    EXPECT_STREQ(Got.signals[0].valid_name, "ok");
    EXPECT_EQ(Got.signals[1].edge, 5); // carried over
    EXPECT_EQ(Got.signals[1].strobe, 7);
    EXPECT_EQ(Got.signals[1].kind, KindBidir);
    EXPECT_STREQ(Got.signals[1].enable_name, "oe");
    EXPECT_EQ(Got.signals[1].polarity, 1);
    EXPECT_FALSE(Got.signals[1].qualified);
}

// A valid signal: its own edge is 0 in one dialect, it resets the default
// edge in another, and in the third it keeps both (and may take "@e").
struct ValidEdge {
    const DialectPolicy *dialect;
    double own_edge;
    double next_edge;
};
class ValidSignal : public ::testing::TestWithParam<ValidEdge> {};

TEST_P(ValidSignal, EdgeAsTheDialectHasIt) {
    start(*GetParam().dialect);
    ref_wire("a");
    decl_kind(KindInput);
    decl_edge(4);
    decl_line_end();
    ref_wire("v");
    decl_kind(KindValid);
    decl_line_end();
    ref_wire("b");
    decl_kind(KindInput);
    decl_line_end();
    ASSERT_EQ(Got.signals.size(), 3u);
    EXPECT_EQ(Got.signals[1].edge, GetParam().own_edge);
    EXPECT_EQ(Got.signals[2].edge, GetParam().next_edge);
}

// Step gives v the edge 0 and b the 4 that a set, Drive gives both 4, and Pins gives v 4 but b 0.
INSTANTIATE_TEST_SUITE_P(Dialects, ValidSignal,
                         ::testing::Values(ValidEdge{&StepDialect, 0, 4},
                                           ValidEdge{&DriveDialect, 4, 4},
                                           ValidEdge{&PinsDialect, 4, 0}),
                         [](const auto &info) { return "Dialect" + std::to_string(info.index); });

TEST(Declarations, BadHeaderLineIsDroppedWhole) {
    start(PinsDialect);
    ref_wire("clk");
    decl_clock(0, 5, false);
    decl_phase(1, 5);
    decl_is_clock();
    decl_line_end();
    // A clock line that goes wrong after its phases: no clock, and its
    // phases are gone from the working clock.
    ref_wire("clk2");
    decl_clock(0, 7, false);
    decl_line_bad();
    decl_line_end();
    EXPECT_EQ(WorkClock.phases, 0);
    // A signal line that goes wrong after its kind: no signal.
    ref_bus("d", 7, 0);
    decl_kind(KindOutput);
    decl_line_bad();
    decl_line_end();
    EXPECT_STREQ(Work.name, "");
    ref_wire("a");
    decl_line_end();
    // Only clk survives: decl_clock gave it a first phase and decl_phase a second, hence "clk/2";
    // a, with no decl_kind, is expected as an input, and the clock line is not counted in
    // DeclaredSignals.
    ASSERT_EQ(Got.clocks, std::vector<std::string>{"clk/2"});
    ASSERT_EQ(Got.signals.size(), 1u);
    EXPECT_STREQ(Got.signals[0].name, "a");
    EXPECT_EQ(Got.signals[0].kind, KindInput);
    EXPECT_EQ(DeclaredSignals, 1);
}

TEST(Declarations, BadLineAfterTheHeaderIsDroppedAsARow) {
    start(DriveDialect);
    ref_wire("a");
    decl_kind(KindInput);
    decl_line_end();
    header_end();
    row_field(1, 4, 512);
    row_field(1, 4, 512);
    // After header_end a bad line is taken as a row: its two fields are reported dropped as one
    // row of 2, and neither they nor a row stay counted.
    decl_line_bad();
    decl_line_end();
    EXPECT_EQ(Got.signals.size(), 1u);
    EXPECT_EQ(Got.dropped, std::vector<int>{2});
    EXPECT_EQ(Row.fields, 0);
    EXPECT_EQ(Row.rows, 0);
}

TEST(Declarations, LateDeclarationTakenOrRefusedByDialect) {
    start(PinsDialect);
    header_end();
    ref_wire("late");
    decl_kind(KindInput);
    decl_line_end();
    EXPECT_EQ(Got.signals.size(), 1u);

    start(StepDialect);
    Lines.eol = 6;
    Lines.comments = 1;
    header_end();
    ref_bit("late", 2);
    decl_kind(KindInput);
    EXPECT_EXIT(decl_line_end(), ExitedWithCode(seen(ExitBadTable)),
                HasSubstr("Error: declaration of late[2] after the end of the header, line 7\n"));
}

// ---- each dialect's limits and statuses ----------------------------------------

struct Limit {
    const DialectPolicy *dialect;
    // The status for one signal or clock too many; a reversed bus and an eleventh phase exit with
    // the dialect's decl_status instead.
    int status;
    const char *signals; // the message when one signal too many is declared
    const char *clocks;
    const char *reversed;
};
class Limits : public ::testing::TestWithParam<Limit> {};

TEST_P(Limits, OneSignalTooMany) {
    const Limit &l = GetParam();
    start(*l.dialect);
    auto declare_all = [&] {
        // The loop runs max_signals + 1 times, so only the last declaration crosses the limit; the
        // expected messages give the limit as 1024 for Step and 512 for Drive and Pins.
        for (int i = 0; i <= l.dialect->max_signals; i++) {
            ref_wire("s");
            decl_kind(KindInput);
            decl_line_end();
        }
    };
    EXPECT_EXIT(declare_all(), ExitedWithCode(seen(l.status)), HasSubstr(l.signals));
}

TEST_P(Limits, OneClockTooMany) {
    const Limit &l = GetParam();
    start(*l.dialect);
    // Exactly max_clocks clock lines pass; only the end of the next one may exit, with 50, 10 or
    // 20 in the message by dialect.
    for (int i = 0; i < l.dialect->max_clocks; i++) {
        ref_wire("c");
        decl_clock(0, 1, false);
        decl_is_clock();
        decl_line_end();
    }
    ref_wire("c");
    decl_clock(0, 1, false);
    decl_is_clock();
    EXPECT_EXIT(decl_line_end(), ExitedWithCode(seen(l.status)), HasSubstr(l.clocks));
}

TEST_P(Limits, ReversedBusAndEleventhPhase) {
    const Limit &l = GetParam();
    start(*l.dialect);
    // A bus whose first index, 0, is below its second, 7, is refused at the reference itself,
    // before any kind or line end.
    EXPECT_EXIT(ref_bus("d", 0, 7), ExitedWithCode(seen(l.dialect->decl_status)),
                HasSubstr(l.reversed));
    ref_wire("c");
    decl_clock(0, 1, false);
    // decl_clock gave the first phase, so this loop brings the count to MaxPhases; the first
    // argument alternates with p & 1, and only the count is checked. The next phase is refused,
    // and the message gives the limit as 10.
    for (int p = 1; p < MaxPhases; p++)
        decl_phase(p & 1, 1);
    EXPECT_EQ(WorkClock.phases, MaxPhases);
    EXPECT_EXIT(decl_phase(0, 1), ExitedWithCode(seen(l.dialect->decl_status)),
                HasSubstr("Error, exceeded max number of clk phases 10\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Dialects, Limits,
    ::testing::Values(
        Limit{&StepDialect, ExitBadTable, "Error: number of signals 1024 exceeds max(1024)\n",
              "Error: number of clocks 50 exceeds max(50)\n",
              "Error: bus d[0:7] has its first index below its second\n"},
        Limit{&DriveDialect, ExitBadTable, "ERROR: number of signals exceeds max(512)\n",
              "ERROR: number of clocks exceeds max(10)\n",
              "ERROR: bus d[0:7] has its first index below its second\n"},
        Limit{&PinsDialect, ExitFailure, "Error: exceeded max number of signals 512\n",
              "Error: exceeded max number of clocks 20\n",
              "Error: bus d[0:7] has its first index below its second\n"}),
    [](const auto &info) { return "Dialect" + std::to_string(info.index); });

TEST(Declarations, NamesLimitedWhereTheDialectLimitsThem) {
    start(DriveDialect);
    std::string n127(127, 'n'), n125(125, 'v');
    ref_wire(n127.c_str());
    decl_valid(n125.c_str());
    decl_enable(n127.c_str(), 0);
    // Drive takes names of up to 127 characters and valid names of up to 125; one character more
    // exits.
    EXPECT_EXIT(ref_wire((n127 + "n").c_str()), ExitedWithCode(seen(ExitBadTable)),
                HasSubstr("ERROR: name " + n127 + "n is longer than max(127) characters\n"));
    EXPECT_EXIT(decl_valid((n125 + "v").c_str()), ExitedWithCode(seen(ExitBadTable)),
                HasSubstr("is longer than max(125) characters\n"));
    // A valid signal's own name needs the same room.
    EXPECT_EXIT(decl_kind(KindValid), ExitedWithCode(seen(ExitBadTable)),
                HasSubstr("is longer than max(125) characters\n"));
    // The other dialects take any name the scanner keeps.
    start(PinsDialect);
    // Pins keeps all 255 characters of the name and does not hold a valid signal's name to 125.
    std::string n255(255, 'p');
    ref_wire(n255.c_str());
    decl_kind(KindValid);
    decl_line_end();
    EXPECT_STREQ(Got.signals[0].name, n255.c_str());
}

// ---- rows -------------------------------------------------------------------------

// Whether a row of `fields` fields is taken with `signals` declared, as the
// first row and as a later one.
struct ShortRow {
    const DialectPolicy *dialect;
    int fields;
    bool first_taken;
    bool later_taken;
};
class RowLength : public ::testing::TestWithParam<ShortRow> {};

// Each field is one character long and carries 9 as its line; capacity is the number of slots a
// row keeps.
void read_row(int fields, int capacity) {
    for (int i = 0; i < fields; i++)
        row_field(1, 9, capacity);
}

TEST_P(RowLength, ShortAndLongRowsByDialect) {
    const ShortRow &r = GetParam();
    int status = seen(r.dialect->row_status);
    for (bool first : {true, false}) {
        start(*r.dialect);
        header_end();
        // In the later case a full three-field row is read, ended and written first, so the row
        // under test is the second.
        if (!first) {
            read_row(3, 3);
            ASSERT_TRUE(row_end(3));
            row_written();
        }
        read_row(r.fields, 3);
        bool taken = first ? r.first_taken : r.later_taken;
        if (taken) {
            EXPECT_TRUE(row_end(3)) << r.fields << " fields, first " << first;
            EXPECT_EQ(Row.fields, r.fields);
        } else {
            EXPECT_EXIT(row_end(3), ExitedWithCode(status), HasSubstr("3"))
                << r.fields << " fields, first " << first;
        }
    }
}

// Step takes exactly 3 fields; Drive also takes a short row of 2, but not as the first row; Pins
// takes a single value but not 4.
INSTANTIATE_TEST_SUITE_P(Dialects, RowLength,
                         ::testing::Values(ShortRow{&StepDialect, 2, false, false},
                                           ShortRow{&StepDialect, 3, true, true},
                                           ShortRow{&StepDialect, 4, false, false},
                                           ShortRow{&DriveDialect, 2, false, true},
                                           ShortRow{&DriveDialect, 3, true, true},
                                           ShortRow{&DriveDialect, 4, false, false},
                                           ShortRow{&PinsDialect, 1, true, true},
                                           ShortRow{&PinsDialect, 4, false, false}),
                         [](const auto &info) { return "Case" + std::to_string(info.index); });

TEST(Rows, MessagesNameTheRowAndItsLine) {
    start(DriveDialect);
    header_end();
    read_row(2, 512);
    ASSERT_TRUE(row_end(2));
    row_written();
    // One row has been written, so the bad one is row 2 in Drive's message, which gives its end as
    // Lines.ended, 41; Pins below names only its line, 12.
    Lines.ended = 41;
    read_row(3, 512);
    EXPECT_EXIT(row_end(2), ExitedWithCode(seen(ExitBadTable)),
                HasSubstr("ERROR: number of signals in header(2) doesn't match number of "
                          "vectors(3)\nERROR: in vector row 2, ending at table line 41\n"));
    start(PinsDialect);
    header_end();
    Lines.ended = 12;
    read_row(3, 512);
    EXPECT_EXIT(row_end(2), ExitedWithCode(seen(ExitFailure)),
                HasSubstr("Error: vector row ending at line 12 has 3 values, more than the 2 "
                          "signals\n"));
}

TEST(Rows, FieldsKeptCheckedAndCounted) {
    start(StepDialect);
    header_end();
    // With 2 slots the kept fields go to slots 0 and 1, and 127 characters is the longest a kept
    // field may be in Step; Row.first_line takes the 3 given with the row's first field.
    EXPECT_EQ(row_field(127, 3, 2), 0);
    EXPECT_EQ(row_field(1, 4, 2), 1);
    // Past the row's slots: counted only, its length not checked.
    EXPECT_EQ(row_field(5000, 4, 2), -1);
    EXPECT_EQ(Row.fields, 3);
    EXPECT_EQ(Row.first_line, 3);
    start(StepDialect);
    header_end();
    // One character more than 127 ends the run; the message numbers both the vector and the field
    // from 0.
    EXPECT_EXIT(row_field(128, 1, 2), ExitedWithCode(seen(ExitBadTable)),
                HasSubstr("Error: vector 0 field 0 longer than 127 characters\n"));
    // vecpins's dialect checks every value, kept or not.
    start(PinsDialect);
    header_end();
    Lines.completed = 8;
    // With no slots the value is kept nowhere and row_field returns -1, yet 256 characters still
    // exit; the line, 8, comes from Lines.completed.
    EXPECT_EQ(row_field(255, 1, 0), -1);
    EXPECT_EXIT(row_field(256, 1, 0), ExitedWithCode(seen(ExitFailure)),
                HasSubstr("Error: vector value of 256 characters is longer than 255, line 8\n"));
}

TEST(Rows, RowBeforeTheEndOfTheHeaderRefusedOnlyWhereTheDialectSays) {
    start(DriveDialect);
    EXPECT_EQ(row_field(1, 1, 512), 0);
    start(StepDialect);
    Lines.eol = 2;
    EXPECT_EXIT(row_field(1, 3, 0), ExitedWithCode(seen(ExitBadTable)),
                HasSubstr("Error: vector row before the end of the header, line 3\n"));
}

TEST(Rows, BadRowDroppedWholeAtItsEnd) {
    start(PinsDialect);
    header_end();
    read_row(2, 512);
    row_bad();
    read_row(3, 512);
    // Fields read after row_bad are still counted: the dropped row has 2 + 3 = 5, and row_end
    // returns false with nothing kept.
    EXPECT_FALSE(row_end(2));
    EXPECT_EQ(Got.dropped, std::vector<int>{5});
    EXPECT_EQ(Row.fields, 0);
    EXPECT_EQ(Row.rows, 0);
    // The next row is read afresh and taken.
    read_row(2, 512);
    EXPECT_TRUE(row_end(2));
    row_written();
    EXPECT_EQ(Row.rows, 1);
    // A bad row that ends at an empty line is dropped there.
    row_field(1, 9, 512);
    row_bad();
    // row_drop_bad drops the pending bad row once and returns true; with nothing left to drop it
    // returns false.
    EXPECT_TRUE(row_drop_bad());
    EXPECT_FALSE(row_drop_bad());
}

// ---- lines and the token limit ---------------------------------------------------

TEST(Lines, TrueLinesAndEachDialectsCount) {
    start(StepDialect);
    // "a @i # note\n", a continuation "\\\n", "\n", then a token on line 4.
    token_scanned("a", 1);
    EXPECT_EQ(token_line(), 1);
    line_comment();
    line_continued("\\\n", 2);
    line_eol();
    line_continued("\\", 1); // at the end of the table: no newline
    token_scanned("b", 1);
    EXPECT_EQ(token_line(), 4);
    line_completed();
    EXPECT_EQ(message_line(), 2); // EOL and comment lines
    Dialect = &DriveDialect;
    EXPECT_EQ(message_line(), 1); // EOL only
    Dialect = &PinsDialect;
    EXPECT_EQ(message_line(), 1); // completed lines
}

TEST(Lines, SyntaxErrorMessagesByDialect) {
    struct {
        const DialectPolicy *dialect;
        const char *message; // after one line end
    } cases[] = {{&StepDialect, "******* Error line: 2 *********\n"},
                 {&DriveDialect, "******* Error line: 1 *********\n"},
                 {&PinsDialect, "Error syntax error, line 0\n"}};
    for (const auto &c : cases) {
        start(*c.dialect);
        line_eol();
        EXPECT_EXIT(
            {
                syntax_error("syntax error");
                exit(0);
            },
            ExitedWithCode(0), ::testing::StrEq(c.message));
    }
}

TEST(TokenLimit, LongestTokenTakenOneMoreRefused) {
    std::string t(TokenMax, 'n');
    token_scanned(t.c_str(), TokenMax);
    // The blank a number takes before it is no part of the token.
    std::string blank = " " + t;
    // The length passed is TokenMax + 1, but with the leading blank uncounted the token is
    // TokenMax long and is taken.
    token_scanned(blank.c_str(), TokenMax + 1);
    t += 'n';
    // A token that is truly TokenMax + 1 characters long ends the run with ExitBadInput.
    EXPECT_EXIT(token_scanned(t.c_str(), TokenMax + 1), ExitedWithCode(ExitBadInput),
                HasSubstr("token too large, exceeds YYLMAX\n"));
}

// ---- clock scaling ------------------------------------------------------------------

TEST(Scale, DoubleAndExactProductsTruncated) {
    struct Case {
        float scale;
        long long t;
        int dbl, exact;
    } cases[] = {
        {0.7f, 10, 6, 6},
        {2.5f, 3, 7, 7},
        {0.5f, 5, 2, 2},
        {-1.5f, 3, -4, -4},
        {0.0f, 99, 0, 0},
        // The double product rounds up across an integer; the exact one not.
        {0.99999994f, (1LL << 30) + 1, 1073741761, 1073741760},
    };
    // 0.7f is slightly below 0.7, so ten times it truncates to 6, and -1.5 * 3 = -4.5 truncates
    // toward zero to -4. The last scale is 1 - 2^-24, and (2^30 + 1)(1 - 2^-24) =
    // 1073741760.99999994, which needs more bits than a double holds: it rounds up to 1073741761
    // before truncation, while the exact product truncates to 1073741760.
    for (const Case &c : cases) {
        int d = 0, e = 0;
        ASSERT_TRUE(scaled_time_double(c.scale, c.t, &d)) << c.scale << " " << c.t;
        ASSERT_TRUE(scaled_time_exact(c.scale, c.t, &e)) << c.scale << " " << c.t;
        EXPECT_EQ(d, c.dbl) << c.scale << " " << c.t;
        EXPECT_EQ(e, c.exact) << c.scale << " " << c.t;
    }
    int out = 17;
    // 2 * INT_MAX lies beyond the int range, so both refuse it; -1 * (INT_MAX + 1) is exactly
    // INT_MIN and is taken.
    EXPECT_FALSE(scaled_time_double(2.0f, INT_MAX, &out));
    EXPECT_FALSE(scaled_time_exact(2.0f, INT_MAX, &out));
    EXPECT_TRUE(scaled_time_exact(-1.0f, static_cast<long long>(INT_MAX) + 1, &out));
    EXPECT_EQ(out, INT_MIN);
}

} // namespace

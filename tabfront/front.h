// The front end of the vector table language, which the three dialects
// share: the declaration record and the steps that fill it, the row
// collector, the line positions of the table and the scanners' token limit.
//
// Each converter keeps its own scanner and grammar (its dialect) and its
// own writer.  The grammar actions call the steps below; the front end
// calls the writer back through a FrontWriter when a declaration line
// ends, and answers row_end() with what the writer is to do with the row.
// What the dialects do differently is read from the DialectPolicy the
// converter passes to front_begin (dialect.h).
//
// Where state lives: everything declared here is the front end's own
// (front.cpp) and changed only by the steps below; the converters read it.
// A declaration line builds the working record `Work`; a line that ends in
// error commits nothing and leaves a fresh record (and clock) behind.
#pragma once

#include <cstddef>

#include "dialect.h"
#include "failure.h"

// ---- line positions ---------------------------------------------------------

// The lines of the table as the scanners read them.  `ended` counts every
// newline read (a line end, a comment's, a continuation's), so the true
// line of the text being scanned is ended + 1.  The other counters are the
// ones the dialects name lines by in their messages (dialect.h,
// LineCount).
struct LineCounters {
    long long ended = 0;     // newlines read, of every kind
    long long eol = 0;       // EOL tokens
    long long comments = 0;  // comment lines, the newline they end on
    long long completed = 0; // lines the grammar has completed
};
extern LineCounters Lines;

// The true line of the token being scanned, read in the scanner's action
// for it (the install routines keep it in the token's value).  It is not
// stored for every token: a store in the scanner's inner loop costs more
// than the few tokens that need their line.
inline long long token_line() {
    return Lines.ended + 1;
}

// The tokens of the line being read, as text, for the messages that quote
// the line so far (strict.h).  The scanners log every token but numbers,
// and numbers only on a line that did not begin with one: the fields of a
// row are never logged, so the rows cost one test per field.
constexpr int LineLogRoom = 128;
struct LineLog {
    char text[LineLogRoom]; // the tokens, joined as a table writes them
    int len = 0;            // of the line being read
    int last = 0;           // where the last token logged begins
    int ended_len = 0;      // the log of the line the last line end ended
    bool cut = false;       // the line had more than the log holds
};
extern LineLog LineSoFar;
void line_token(const char *text, size_t len);
inline void line_number(const char *text, size_t len) {
    if (LineSoFar.len) line_token(text, len);
}

inline void line_eol() {
    Lines.ended++;
    Lines.eol++;
    LineSoFar.ended_len = LineSoFar.len;
    LineSoFar.len = 0;
}
inline void line_comment() {
    Lines.ended++;
    Lines.comments++;
}
// A continuation discards the rest of its line and, unless the table ends
// first, the newline.
inline void line_continued(const char *text, size_t len) {
    if (len > 0 && text[len - 1] == '\n') Lines.ended++;
}
inline void line_completed() {
    Lines.completed++;
}
// The line that the dialect's messages name (LineCount), before any
// offset the message adds.
long long message_line();
// The grammar's error routine (yyerror): the dialect's message naming the
// line, on standard error; the run goes on.
void syntax_error(const char *msg);

// ---- the token limit --------------------------------------------------------

// A token holds at most TokenMax characters; a longer one ends the run with
// ExitBadInput ("token too large, exceeds YYLMAX").  Every scanner calls
// token_scanned from YY_USER_ACTION with the text it matched: a number or
// name rule may take the one blank before its token, which is no part of
// it.  A run of text that fills the scanner's whole buffer is refused
// before the buffer grows for it (yyrealloc, scanmem.cpp).
constexpr int TokenMax = 8191;
[[noreturn]] void token_too_large();
inline void token_scanned(const char *text, int len) {
    if (len > TokenMax && len - (*text == ' ' || *text == '\t') > TokenMax) token_too_large();
}

// ---- declarations -----------------------------------------------------------

// A name as a token carries it: at most 255 characters and a NUL.
constexpr int NameRoom = 256;

// How a declaration refers to its signal: a single wire «a», a bus
// «d[7:0]» or one bit of a bus «d[3]».
enum class RefShape : unsigned char { Wire, Bus, Bit };

// The kinds of signal, numbered as every dialect numbers them.
enum DeclKind { KindInput = 0, KindOutput = 1, KindBidir = 2, KindValid = 3 };

// One signal declaration as the table states it; each converter turns it
// into its own record.
struct SignalDecl {
    char name[NameRoom]; // the name, without a range or bit
    RefShape shape;
    int msb; // a bus: its range; a bit: both the bit; a wire: 0
    int lsb;
    int size;       // bits: a bus msb - lsb + 1 (wrapping), else 1
    int hex_digits; // hexadecimal digits of a value: a bus (size + 3) / 4, else 1
    DeclKind kind;
    double edge; // edge and strobe times, as written (an integer or a fraction)
    double strobe;
    bool qualified;             // "@v NAME": a valid signal qualifies this one
    char valid_name[NameRoom];  // ... its name
    char enable_name[NameRoom]; // a bidirectional signal: its enable
    bool enable_is_bit;         // ... given as one bit «oe[2]»
    int enable_bit;
    int polarity;
    char clock_name[NameRoom]; // "@c NAME": its clock; empty for the fastest
    long long line; // true line of its reference (of the token after it, across a continuation)
};

// One clock declaration: the signal reference it was declared with, and
// its phases.
struct ClockDecl {
    int phases;
    int level[MaxPhases];
    double time[MaxPhases];
    bool dummy; // "@dc": a clock that only sets the time base
};

// The converter's side of the front end.  `signal` and `clock` commit a
// declaration line (the writer stores the record in its own tables); the
// others may be null.
struct FrontWriter {
    void (*signal)(const SignalDecl &d);                      // a signal declaration line ended
    void (*clock)(const SignalDecl &ref, const ClockDecl &c); // a clock line ended
    void (*row_dropped)(int fields); // a row was dropped after `fields` fields
};

// The working record of the declaration line being read, and of the clock.
extern SignalDecl Work;
extern ClockDecl WorkClock;
// 0 in the header, 1 from the first empty line on.
extern int VectorPhase;
// Declarations committed so far.
extern int DeclaredSignals;
extern int DeclaredClocks;

// Starts the front end afresh for a dialect and a writer; before the first
// token.
void front_begin(const DialectPolicy &dialect, const FrontWriter &writer);
extern const DialectPolicy *Dialect;

// Signal references: each starts the record afresh as an input with the
// default times.
void ref_wire(const char *name);
void ref_bus(const char *name, int msb, int lsb);
void ref_bit(const char *name, int bit);
// An index of a bus or bit reference of signal `name`: the number's value
// and its text (which may be cut short).  The scanners give a number beyond
// the int range as INT_MAX; such an index is refused, naming the signal,
// with the dialect's status for a bad declaration.
int bus_index(const char *name, int value, const char *text);
// The reference as the messages show it: the name, with its bit.
const char *ref_text(const SignalDecl &d);

// The kind ("@i", "@o", "@v" after the reference) and "@b NAME POLARITY".
void decl_kind(DeclKind kind);
void decl_enable(const char *name, int polarity);
void decl_enable_bit(const char *name, int bit, int polarity);
// Options: a time given once carries over to every later signal.
void decl_edge(double t);
void decl_strobe(double t);
void decl_valid(const char *name);
void decl_clock_member(const char *name);
// Clocks: "@c LEVEL (TIME)" or "@dc ...", then each further phase.
void decl_clock(int level, double time, bool dummy);
void decl_phase(int level, double time);
// The line is a clock declaration (its statement has been read whole).
void decl_is_clock();
// The line went wrong (an error production of the dialect): it commits
// nothing.
void decl_line_bad();
// A declaration line ends: the writer commits it, then the table limits
// are checked.
void decl_line_end();
// The first empty line ends the header; every converter calls this at
// every empty line, after its own steps.
void header_end();

// ---- rows ---------------------------------------------------------------------

struct RowState {
    int fields = 0;           // fields read in the row being read
    bool bad = false;         // its line had a syntax error: dropped at its end
    long long rows = 0;       // rows written so far
    long long first_line = 0; // true line of its first field
    // Fields up to this length may take the inline path of row_field: the
    // dialect's longest field text, 0 while no row may be read yet and in a
    // strict run (every field then takes row_field, where the writer
    // checks it).
    size_t fast_len = 0;
};
extern RowState Row;
// Row.fast_len once rows may be read.
size_t inline_field_len();

// A field of `len` characters (the whole token text) on true line `line`:
// the index of the row slot its text goes to, or -1 where the row keeps no
// text of it (counted only).  `capacity` is the number of slots the writer
// keeps.  A field that is too long ends the run (DialectPolicy).
int row_field(size_t len, long long line, int capacity);
// The same for the common field (not a row's first, kept, of a fitting
// length, after the header), with no check left to make; -1 for any other,
// which row_field must take.  Inline: it is most fields of a table.
inline int row_field_fast(size_t len, int capacity) {
    int at = Row.fields;
    if (at > 0 && at < capacity && len <= Row.fast_len) {
        Row.fields = at + 1;
        return at;
    }
    return -1;
}

// The row line has ended: false when it was dropped (its line had a syntax
// error), else true after the field count has been checked against the
// header by the dialect's short-row rule.  The writer then completes and
// writes the row and calls row_written().
bool row_end(int signals);
void row_written();
// The line being read is a row with a syntax error.
void row_bad();
// A bad row ends with a line that is not a row line (an empty line after
// `line: error`, or a declaration line): dropped, true if it was bad.
bool row_drop_bad();

// Declarations, rows and line positions of the table front end (front.h).
#include "front.h"

#include <cassert>
#include <climits>
#include <cstdio>
#include <cstring>

#include "strict.h"
#include "tablein.h"
#include "tokens.h"

LineCounters Lines;
SignalDecl Work;
ClockDecl WorkClock;
int VectorPhase;
int DeclaredSignals;
int DeclaredClocks;
RowState Row;
const DialectPolicy *Dialect = &StepDialect;

namespace {

FrontWriter Writer;
double CurEdge;   // edge time of the next signal reference
double CurStrobe; // strobe time of the next signal reference
bool ClockLine;   // the line being read is a clock declaration
bool BadLine;     // the line being read went through an error production
char RefText[NameRoom + 16];

// A name must fit the writer's field whole where the dialect limits it: a
// name cut short would be a different signal in what it writes.
void check_name(const char *name, int most) {
    if (most > 0 && strlen(name) > static_cast<size_t>(most))
        fatal(Dialect->limit_status, Dialect->long_name, name, most);
}

void copy_name(char (&dst)[NameRoom], const char *name) {
    snprintf(dst, sizeof dst, "%s", name);
}

// Every reference starts the record afresh: an input with the default
// times, of no clock but the fastest, not qualified.
void ref_done() {
    Work.kind = KindInput;
    Work.edge = CurEdge;
    Work.strobe = CurStrobe;
    Work.qualified = false;
    Work.clock_name[0] = '\0';
    Work.line = token_line();
}

void row_drop() {
    if (Writer.row_dropped) Writer.row_dropped(Row.fields);
    Row.fields = 0;
}

[[noreturn]] void too_many(const char *fmt, int limit) {
    int shown = Dialect->show_next ? limit + 1 : limit;
    fatal(Dialect->limit_status, fmt, shown, shown);
}

// A CR alone in the table, where the scanner has read up to it.
[[noreturn]] void refuse_lone_cr() {
    fatal(Dialect->limit_status,
          "%s: line %lld ends with a CR alone (old Mac line ends): save the table with LF or CR LF "
          "line ends\n",
          Table.name, token_line());
}

} // namespace

size_t inline_field_len() {
    return Strict.on ? 0 : static_cast<size_t>(Dialect->max_field);
}

// Every run starts the front end once; the unit tests start it afresh for
// each case.
void front_begin(const DialectPolicy &dialect, const FrontWriter &writer) {
    Dialect = &dialect;
    Writer = writer;
    Lines = LineCounters{};
    Work = SignalDecl{};
    WorkClock = ClockDecl{};
    VectorPhase = 0;
    DeclaredSignals = DeclaredClocks = 0;
    Row = RowState{};
    if (dialect.early_rows) Row.fast_len = static_cast<size_t>(dialect.max_field);
    CurEdge = CurStrobe = 0;
    ClockLine = BadLine = false;
    LineSoFar = LineLog{};
    Strict = StrictState{}; // strict_begin turns it on after this
    // A table whose lines end with CR alone is refused as a bad table.
    Table.lone_cr = refuse_lone_cr;
}

long long message_line() {
    switch (Dialect->lines) {
    case LineCount::EolAndComments:
        return Lines.eol + Lines.comments;
    case LineCount::EolOnly:
        return Lines.eol;
    case LineCount::Completed:
        break;
    }
    return Lines.completed;
}

void token_too_large() {
    scanner_fatal("token too large, exceeds YYLMAX");
}

void syntax_error(const char *msg) {
    long long line = message_line() + Dialect->line_offset;
    if (Dialect->syntax_names_error)
        message(Dialect->syntax_error, msg, line);
    else
        message(Dialect->syntax_error, line);
}

// ---- signal references ---------------------------------------------------------

void ref_wire(const char *name) {
    check_name(name, Dialect->max_name);
    copy_name(Work.name, name);
    Work.shape = RefShape::Wire;
    Work.msb = Work.lsb = 0;
    Work.size = 1;
    Work.hex_digits = 1;
    ref_done();
}

// Indexes are arbitrary ints; absurd ranges wrap (tokens.h).  The most
// significant index comes first: d[0:7] would otherwise be a single bit.
void ref_bus(const char *name, int msb, int lsb) {
    if (msb < lsb) fatal(Dialect->decl_status, Dialect->reversed_bus, name, msb, lsb);
    check_name(name, Dialect->max_name);
    copy_name(Work.name, name);
    Work.shape = RefShape::Bus;
    Work.msb = msb;
    Work.lsb = lsb;
    Work.size = bus_size(msb, lsb);
    Work.hex_digits = bus_hex_digits(msb, lsb);
    ref_done();
}

int bus_index(const char *name, int value, const char *text) {
    if (value != INT_MAX) return value;
    while (*text == ' ' || *text == '\t' || (*text == '0' && text[1] >= '0' && text[1] <= '9'))
        text++;
    if (strcmp(text, "2147483647") != 0)
        fatal(Dialect->decl_status, "Error: bus %s: index %s does not fit a 32-bit integer\n", name,
              quoted_text(text, strlen(text)));
    return value;
}

void ref_bit(const char *name, int bit) {
    assert(Dialect->bit_refs);
    copy_name(Work.name, name);
    Work.shape = RefShape::Bit;
    Work.msb = Work.lsb = bit;
    Work.size = 1;
    Work.hex_digits = 1;
    ref_done();
}

const char *ref_text(const SignalDecl &d) {
    if (d.shape == RefShape::Bit)
        snprintf(RefText, sizeof RefText, "%s[%d]", d.name, d.msb);
    else
        snprintf(RefText, sizeof RefText, "%s", d.name);
    return RefText;
}

// ---- kinds and options -----------------------------------------------------------

void decl_kind(DeclKind kind) {
    Work.kind = kind;
    if (kind != KindValid) return;
    check_name(Work.name, Dialect->max_valid_name);
    if (Dialect->valid_edge_zero) Work.edge = 0;
    if (Dialect->valid_resets_edge) CurEdge = 0;
}

void decl_enable(const char *name, int polarity) {
    check_name(name, Dialect->max_name);
    Work.kind = KindBidir;
    copy_name(Work.enable_name, name);
    Work.enable_is_bit = false;
    Work.enable_bit = 0;
    Work.polarity = polarity;
}

void decl_enable_bit(const char *name, int bit, int polarity) {
    assert(Dialect->bit_refs);
    Work.kind = KindBidir;
    copy_name(Work.enable_name, name);
    Work.enable_is_bit = true;
    Work.enable_bit = bit;
    Work.polarity = polarity;
}

void decl_edge(double t) {
    Work.edge = CurEdge = t;
}

void decl_strobe(double t) {
    Work.strobe = CurStrobe = t;
}

void decl_valid(const char *name) {
    check_name(name, Dialect->max_valid_name);
    copy_name(Work.valid_name, name);
    Work.qualified = true;
}

void decl_clock_member(const char *name) {
    assert(Dialect->clock_membership);
    copy_name(Work.clock_name, name);
}

// ---- clocks ----------------------------------------------------------------------

void decl_clock(int level, double time, bool dummy) {
    assert(!dummy || Dialect->clock_membership);
    WorkClock.level[0] = level;
    WorkClock.time[0] = time;
    WorkClock.phases = 1;
    WorkClock.dummy = dummy;
}

void decl_phase(int level, double time) {
    if (WorkClock.phases >= MaxPhases) fatal(Dialect->decl_status, Dialect->many_phases, MaxPhases);
    WorkClock.level[WorkClock.phases] = level;
    WorkClock.time[WorkClock.phases] = time;
    WorkClock.phases++;
}

void decl_is_clock() {
    ClockLine = true;
}

// ---- ends of lines ---------------------------------------------------------------

void decl_line_bad() {
    BadLine = true;
}

// A line that ends in error is dropped whole, in the header as after it:
// no signal, no clock and no row, so no half-read reference or qualifier
// ever becomes a pin, and the rows after it keep their fields in the right
// slots (a row then has a field too many and is refused).  The next line
// starts from a fresh record.  A committed signal leaves a fresh record
// for the next line; a clock line leaves its reference in it.
void decl_line_end() {
    Row.bad = false; // a row's error, if any, ended up in this line's
    if (BadLine) {
        BadLine = false;
        ClockLine = false;
        Work = SignalDecl{};
        WorkClock = ClockDecl{};
        row_drop();
        return;
    }
    // A dialect whose writer sizes its tables when the header ends takes
    // no declaration after it.
    if (VectorPhase && !Dialect->late_declarations)
        fatal(Dialect->limit_status, Dialect->late_declaration, ref_text(Work), message_line());
    if (ClockLine) {
        ClockLine = false;
        Writer.clock(Work, WorkClock);
        if (++DeclaredClocks > Dialect->max_clocks)
            too_many(Dialect->many_clocks, Dialect->max_clocks);
        return;
    }
    Writer.signal(Work);
    Work = SignalDecl{};
    if (++DeclaredSignals > Dialect->max_signals)
        too_many(Dialect->many_signals, Dialect->max_signals);
}

void header_end() {
    VectorPhase = 1;
    Row.fast_len = inline_field_len();
}

// ---- rows ------------------------------------------------------------------------------

int row_field(size_t len, long long line, int capacity) {
    if (!VectorPhase && !Dialect->early_rows)
        fatal(Dialect->row_status, Dialect->early_row, message_line() + Dialect->line_offset);
    int at = Row.fields;
    bool kept = at < capacity;
    if ((kept || Dialect->long_fields == LongFields::All) &&
        len > static_cast<size_t>(Dialect->max_field))
        Dialect->refuse_long_field(static_cast<long long>(len));
    if (at == 0) Row.first_line = line;
    if (at < INT_MAX) Row.fields = at + 1;
    return kept ? at : -1;
}

bool row_end(int signals) {
    if (row_drop_bad()) return false;
    int n = Row.fields;
    bool refused = false;
    switch (Dialect->short_rows) {
    case ShortRows::Never:
        refused = n != signals;
        break;
    case ShortRows::AfterFirst:
        refused = n > signals || (Row.rows == 0 && n != signals);
        break;
    case ShortRows::Always:
        refused = n > signals;
        break;
    }
    if (refused) Dialect->refuse_row_length(signals);
    return true;
}

void row_written() {
    Row.fields = 0;
    Row.rows++;
}

void row_bad() {
    Row.bad = true;
}

bool row_drop_bad() {
    if (!Row.bad) return false;
    Row.bad = false;
    row_drop();
    return true;
}

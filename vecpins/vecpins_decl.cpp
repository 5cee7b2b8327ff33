// Declarations of the table header.
//
// A declaration line builds the working record Signal[nSigs]; the end of
// the line commits it.  A clock line only borrows the working record for
// its name and commits Clock[nClocks] instead.
#include <cstdio>
#include <cstring>

#include "signames.h"
#include "vecpins.h"

SigDef Signal[MaxSignals + 1];
int nSigs;
ClockDef Clock[MaxClocks + 1];
int nClocks;
int ClkSig;
long long line_num;
int VectorPhase;

namespace {

int CurEdge;      // default edge time of the next signal reference
int CurStrobe;    // default strobe time of the next signal reference
int ClkPhase;     // phases stored so far for the clock being declared
int NamesChecked; // signals whose valid and enable names have been found
int BadStatement; // the line being read went through `statement: error` or `bidir_decl: error`

SigDef &work() {
    return Signal[nSigs];
}
ClockDef &clock_rec() {
    return Clock[nClocks];
}

} // namespace

// A signal reference starts the record as an input with the default times;
// the options after it refine it.
void start_signal() {
    SigDef &s = work();
    s.type = VPIN_INPUT;
    s.edge = CurEdge;
    s.strobe = CurStrobe;
    s.valid = 0;
}

void name_signal(const char *name) {
    SigDef &s = work();
    std::strcpy(s.sig_name, name);
    s.msb = 0;
    s.lsb = 0;
    s.size = 1;
    s.hex_dig = 0;
    start_signal();
}

// The width of an absurd range such as d[2147483647:-1] wraps (tokens.h);
// it is not shown anywhere.  The most significant index comes first:
// d[0:7] would otherwise be a single bit.
void name_bus(const char *name, int msb, int lsb) {
    // ExitFailure, as in vecstep; vecdrive ends with ExitBadTable here.
    if (msb < lsb)
        fatal(ExitFailure, "Error: bus %s[%d:%d] has its first index below its second\n", name, msb,
              lsb);
    SigDef &s = work();
    std::snprintf(s.sig_name, sizeof s.sig_name, "%s[%d:%d]", name, msb, lsb);
    s.msb = msb;
    s.lsb = lsb;
    s.size = bus_size(msb, lsb);
    s.hex_dig = bus_hex_digits(msb, lsb);
}

void decl_kind(SignalNodeType type) {
    work().type = type;
}

// A time given once carries over to every later signal.
void set_edge(int t) {
    work().edge = t;
    CurEdge = t;
}

void set_strobe(int t) {
    work().strobe = t;
    CurStrobe = t;
}

void set_valid_name(const char *name) {
    std::strcpy(work().val_sig_name, name);
    work().valid = 1;
}

void set_enable(const char *name, int polarity) {
    SigDef &s = work();
    std::strcpy(s.en_sig_name, name);
    s.type = VPIN_BIDIR;
    s.polarity = polarity;
}

// A valid signal has no edge of its own, and resets the default edge.
void make_valid_signal() {
    work().type = VPIN_VALID;
    CurEdge = 0;
}

void start_clock(int val, int time) {
    ClockDef &c = clock_rec();
    std::strcpy(c.sig_name, work().sig_name);
    c.val[0] = val;
    c.time[0] = time;
    c.phases = 1;
    ClkPhase = 1;
}

void add_phase(int val, int time) {
    // ExitFailure, as in vecstep; vecdrive ends with ExitBadTable here.
    if (ClkPhase >= MaxPhases)
        fatal(ExitFailure, "Error, exceeded max number of clk phases %d\n", MaxPhases);
    ClockDef &c = clock_rec();
    c.val[ClkPhase] = val;
    c.time[ClkPhase] = time;
    ClkPhase++;
    c.phases = ClkPhase;
}

// The valid and enable names that the signals give must name declared
// signals (by the name as declared, a bus without its range), or the
// program would refer to a pin or register it never declares.  Checked as
// the header ends (at every empty line, for the signals declared since)
// and after the table, for any declared after the last empty line.
void check_qualifier_names() {
    for (; NamesChecked < nSigs; NamesChecked++) {
        const SigDef &s = Signal[NamesChecked];
        // ExitFailure, as in vecstep; vecdrive ends with ExitBadTable here.
        if (s.valid && find_signal(Signal, nSigs, s.val_sig_name, true) < 0)
            fatal(ExitFailure, "Error: valid %s not found\n", s.val_sig_name);
        if (s.type == VPIN_BIDIR && find_signal(Signal, nSigs, s.en_sig_name, true) < 0)
            fatal(ExitFailure, "Error: enable %s not found\n", s.en_sig_name);
    }
}

// A line that ends in error after the header is a vector row the grammar
// could not read: it is dropped whole, as no signal and no row, so the rows
// after it keep their values in the right pins.  In the header the line is
// committed as a signal with whatever its record holds.
void commit_statement() {
    BadRow = 0; // a row's error, if any, ended up in this line's
    if (BadStatement) {
        BadStatement = 0;
        if (VectorPhase) {
            drop_row();
            return;
        }
    }
    if (ClkSig) {
        ClkSig = 0;
        nClocks++;
    } else {
        nSigs++;
    }
    // Every table error of vecpins ends with ExitFailure; vecstep and
    // vecdrive end their table limits with ExitBadTable.
    if (nClocks > MaxClocks)
        fatal(ExitFailure, "Error: exceeded max number of clocks %d\n", MaxClocks);
    if (nSigs > MaxSignals)
        fatal(ExitFailure, "Error: exceeded max number of signals %d\n", MaxSignals);
}

// Text of the last token that carried a value; empty before the first.
static const char *current_text() {
    return yylval != nullptr ? yylval->name : "";
}

// A declaration line the grammar does not know, on standard output.
void bad_statement() {
    BadStatement = 1;
    out_fmt(StdOut, "Signal, Unrecognized signal syntax: %s\n", current_text());
}

// A row the grammar does not know, on standard output.  Its line is
// dropped when it ends.
void bad_row() {
    BadRow = 1;
    out_fmt(StdOut, "Unrecognized signal syntax: %s\n", current_text());
}

// A line that went wrong and then read on as the options of a
// bidirectional declaration ("0 1 @e 5"); no message of its own.  After
// the header it is a row with a typo and is dropped like any other.
void bad_bidir_decl() {
    BadStatement = 1;
}

void report_syntax_error(const char *msg) {
    message("Error %s, line %lld\n", msg, line_num);
}

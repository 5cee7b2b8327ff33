// Declarations of the table header.
//
// A declaration line fills the slot Signal[nSigs] (a clock line also
// Clock[nClocks]); the end of the line commits it.  Every signal reference
// claims its slot of the memory word (MemWidth).
#include <cstdio>
#include <cstring>

#include "signames.h"
#include "vecdrive.h"

SigDef Signal[MaxSignals + 1];
int nSigs;
ClockDef Clock[MaxClocks + 1];
int nClocks;
int MemWidth;
int VectorPhase;
int ClkSig;

namespace {

int NamesChecked; // signals whose valid and enable names have been found
int CurEdge;      // edge time of the next signal reference
int CurStrobe;    // strobe time of the next signal reference
int ClkPhase;     // phases stored so far for the clock being declared
int BadStatement; // the line being read went through `statement: error`

// A name must fit its field whole: a name cut short would be a different
// signal in the module text.
void check_name(const char *name, int room) {
    if (strlen(name) > static_cast<size_t>(room))
        fatal(ExitBadTable, "ERROR: name %s is longer than max(%d) characters\n", name, room);
}

void copy_name(char (&dst)[NameLen], const char *name) {
    check_name(name, NameLen - 1);
    strcpy(dst, name);
}

} // namespace

// The INTEGER operand of a declaration.  Numbers carry their text once the
// first empty line has passed; a declaration written after it still gets
// the value of the number as written.
int int_value(const NameType &v) {
    if (VectorPhase == 0) return v.ival;
    return number_value(v.name, 10);
}

// The most significant index comes first: d[0:7] would otherwise be a
// single bit.
void set_bus(const char *name, int msb, int lsb) {
    // ExitBadTable, as every table error of vecdrive; vecstep and vecpins
    // end a reversed bus with ExitFailure.
    if (msb < lsb)
        fatal(ExitBadTable, "ERROR: bus %s[%d:%d] has its first index below its second\n", name,
              msb, lsb);
    SigDef &s = Signal[nSigs];
    copy_name(s.sig_name, name);
    s.msb = msb;
    s.lsb = lsb;
    s.size = bus_size(msb, lsb);
    s.hex_dig = bus_hex_digits(msb, lsb);
}

// Every signal reference starts a fresh record and claims its slot of the
// memory word: 4 bits per hexadecimal digit of a bus, 4 for a single bit.
void begin_signal(bool bus) {
    SigDef &s = Signal[nSigs];
    s.type = VDRV_INPUT;
    s.edge = CurEdge;
    s.strobe = CurStrobe;
    s.valid = 0;
    MemWidth = wrap_int(MemWidth + (bus ? 4LL * s.hex_dig : 4LL));
}

void sig_ref_name(const char *name) {
    SigDef &s = Signal[nSigs];
    copy_name(s.sig_name, name);
    s.msb = 0;
    s.lsb = 0;
    s.size = 1;
    s.hex_dig = 0;
    begin_signal(false);
}

void decl_kind(SignalNodeType type) {
    Signal[nSigs].type = type;
}

// A time given once carries over to every later signal.
void decl_edge(int t) {
    Signal[nSigs].edge = CurEdge = t;
}
void decl_strobe(int t) {
    Signal[nSigs].strobe = CurStrobe = t;
}

void set_valid_name(const char *name) {
    SigDef &s = Signal[nSigs];
    check_name(name, NameLen - 3);
    snprintf(s.val_sig_name, NameLen, "%s_v", name);
    s.valid = 1;
}

void set_enable(const char *name, int polarity) {
    SigDef &s = Signal[nSigs];
    copy_name(s.en_sig_name, name);
    s.type = VDRV_BIDIR;
    s.polarity = polarity;
}

void make_valid_signal() {
    SigDef &s = Signal[nSigs];
    check_name(s.sig_name, NameLen - 3);
    strcat(s.sig_name, "_v");
    s.type = VDRV_VALID;
}

void start_clock(int val, int time) {
    ClockDef &c = Clock[nClocks];
    strcpy(c.sig_name, Signal[nSigs].sig_name);
    c.val[0] = val;
    c.time[0] = time;
    ClkPhase = 1;
    c.phases = 1;
}

void add_clock_phase(int val, int time) {
    // ExitBadTable; vecstep and vecpins end with ExitFailure here.
    if (ClkPhase == MaxPhases)
        fatal(ExitBadTable, "Error, exceeded max number of clk phases %d\n", ClkPhase);
    ClockDef &c = Clock[nClocks];
    c.val[ClkPhase] = val;
    c.time[ClkPhase] = time;
    ClkPhase++;
    c.phases = ClkPhase;
}

// The module waits each clock phase for its time scaled by `scale` (-s),
// the product truncated to an int (vecdrive_module.cpp); a product beyond
// the int range would be a different delay, so it is refused before the
// module is written.
void check_scaled_clock_times(float scale) {
    for (int c = 0; c < nClocks; c++)
        for (int j = 0; j < Clock[c].phases; j++) {
            double t = Clock[c].time[j] * static_cast<double>(scale);
            if (!(t > -2147483649.0 && t < 2147483648.0))
                fatal(ExitBadTable,
                      "ERROR: phase time of clock %s, %d scaled by %g, does not fit a 32-bit "
                      "integer\n",
                      Clock[c].sig_name, Clock[c].time[j], static_cast<double>(scale));
        }
}

// The valid and enable names that the signals give must name declared
// signals, or the module would use a name it never declares.  Checked as
// the header ends (at every empty line, for the signals declared since)
// and after the table, for any declared after the last empty line.  A valid
// name is stored with the "_v" of the valid signal's register; the message
// shows it as written.
void check_qualifier_names() {
    for (; NamesChecked < nSigs; NamesChecked++) {
        const SigDef &s = Signal[NamesChecked];
        // ExitBadTable; vecstep and vecpins end with ExitFailure here.
        if (s.valid && find_signal(Signal, nSigs, s.val_sig_name) < 0)
            fatal(ExitBadTable, "Error: valid %.*s not found\n",
                  static_cast<int>(strlen(s.val_sig_name)) - 2, s.val_sig_name);
        if (s.type == VDRV_BIDIR && find_signal(Signal, nSigs, s.en_sig_name) < 0)
            fatal(ExitBadTable, "Error: enable %s not found\n", s.en_sig_name);
    }
}

// An empty line: the header ends at the first one.
void empty_line() {
    check_qualifier_names();
    VectorPhase = 1;
}

// A finished declaration line: a clock line commits the clock slot, any
// other line (a bad one in the header included) the signal slot.  After the
// header a line that ends in error is a vector row the grammar could not
// read: it is dropped whole, as no signal and no row, so the rows after it
// keep their fields in the right slots.
void end_statement_line() {
    BadRow = 0; // a row's error, if any, ended up in this line's
    if (BadStatement) {
        BadStatement = 0;
        if (VectorPhase != 0) {
            drop_vector_line();
            return;
        }
    }
    if (ClkSig == 1) {
        ClkSig = 0;
        // ExitBadTable, as in vecstep; vecpins ends with ExitFailure here.
        if (nClocks == MaxClocks)
            fatal(ExitBadTable, "ERROR: number of clocks exceeds max(%d)\n", MaxClocks);
        nClocks++;
    } else {
        if (nSigs == MaxSignals)
            fatal(ExitBadTable, "ERROR: number of signals exceeds max(%d)\n", MaxSignals);
        nSigs++;
    }
}

// A declaration line the grammar does not know: reported on standard
// output with the text of the last token that carried one.
void bad_statement() {
    BadStatement = 1;
    out_fmt(StdOut, "Signal, Unrecognized signal syntax: %s\n", last_token_text());
}

// Syntax errors (and a parser stack that cannot grow) name the line.
void report_syntax_error() {
    message("******* Error line: %d *********\n", line_num);
}

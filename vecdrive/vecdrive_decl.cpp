// Declarations of the table header, as vecdrive stores them.
//
// The front end reads each declaration line into its record and hands it
// over here when the line ends (DriveWriter): a clock line becomes
// Clock[nClocks], any other the signal Signal[nSigs].  Every signal claims
// its slot of the memory word (MemWidth) as it is stored, clocks too; a
// line dropped for an error claims none.
#include <cstdio>
#include <cstring>

#include "scale.h"
#include "signames.h"
#include "vecdrive.h"

SigDef Signal[MaxSignals + 1];
int nSigs;
ClockDef Clock[MaxClocks + 1];
int nClocks;
int MemWidth;

namespace {

int NamesChecked; // signals whose valid and enable names have been found

// 4 bits per hexadecimal digit of a bus, 4 for a single bit.
void claim_slot(const SignalDecl &d) {
    MemWidth = wrap_int(MemWidth + (d.shape == RefShape::Bus ? 4LL * d.hex_digits : 4LL));
}

// A name and the suffix it is stored with.  The front end has refused
// every name too long for its field: a name cut short would be a
// different signal in the module text.
void put_name(char (&dst)[NameLen], const char *name, const char *suffix) {
    const size_t room = sizeof dst - strlen(suffix);
    const size_t n = token_copy(dst, room, name, strlen(name));
    memcpy(dst + n, suffix, strlen(suffix) + 1);
}

// A valid signal's register, and the name by which a signal refers to the
// valid signal that qualifies it, carry "_v" after the name as written.
void store_signal(const SignalDecl &d) {
    claim_slot(d);
    SigDef &s = Signal[nSigs];
    put_name(s.sig_name, d.name, d.kind == KindValid ? "_v" : "");
    s.msb = d.msb;
    s.lsb = d.lsb;
    s.size = d.size;
    // The module writer takes a signal with digits for a bus.
    s.hex_dig = d.shape == RefShape::Bus ? d.hex_digits : 0;
    s.edge = static_cast<int>(d.edge);
    s.strobe = static_cast<int>(d.strobe);
    s.type = static_cast<SignalNodeType>(d.kind);
    s.valid = d.qualified ? 1 : 0;
    if (d.qualified) put_name(s.val_sig_name, d.valid_name, "_v");
    if (d.kind == KindBidir) {
        put_name(s.en_sig_name, d.enable_name, "");
        s.polarity = d.polarity;
    }
    nSigs++;
}

void store_clock(const SignalDecl &ref, const ClockDecl &c) {
    claim_slot(ref);
    ClockDef &k = Clock[nClocks];
    put_name(k.sig_name, ref.name, "");
    for (int j = 0; j < c.phases; j++) {
        k.val[j] = c.level[j];
        k.time[j] = static_cast<int>(c.time[j]);
    }
    k.phases = c.phases;
    nClocks++;
}

} // namespace

const FrontWriter DriveWriter = {store_signal, store_clock, nullptr};

// The INTEGER operand of a declaration.  Numbers carry their text once the
// first empty line has passed; a declaration written after it still gets
// the value of the number as written.
int int_value(const NameType &v) {
    if (VectorPhase == 0) return v.ival;
    return number_value(v.name, 10);
}

// The module waits each clock phase for its time scaled by `scale` (-s),
// the product truncated to an int (vecdrive_module.cpp); a product beyond
// the int range would be a different delay, and a phase of some time that
// becomes 0 no delay at all (which simulators refuse), so both are refused
// before the module is written.
void check_scaled_clock_times(float scale) {
    for (int c = 0; c < nClocks; c++)
        for (int j = 0; j < Clock[c].phases; j++) {
            int scaled;
            if (!scaled_time_double(scale, Clock[c].time[j], &scaled))
                fatal(ExitBadTable,
                      "ERROR: phase time of clock %s, %d scaled by %g, does not fit a 32-bit "
                      "integer\n",
                      Clock[c].sig_name, Clock[c].time[j], static_cast<double>(scale));
            if (scaled == 0 && Clock[c].time[j] != 0)
                fatal(ExitBadTable, "ERROR: phase time of clock %s, %d scaled by %g, becomes 0\n",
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
    header_end();
}

// A declaration line the grammar does not know: reported on standard
// output with the text of the last token that carried one (with -e the
// error routine has reported it).
void bad_statement() {
    if (!Strict.on) out_fmt(StdOut, "Signal, Unrecognized signal syntax: %s\n", last_token_text());
    decl_line_bad();
}

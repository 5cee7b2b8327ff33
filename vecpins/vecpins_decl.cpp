// Declarations of the table header: the records of Signal and Clock that
// the front end's hooks build from each finished declaration line.
#include <cstdio>
#include <cstring>

#include "signames.h"
#include "vecpins.h"

SigDef Signal[MaxSignals + 1];
int nSigs;
ClockDef Clock[MaxClocks + 1];
int nClocks;

namespace {

int NamesChecked; // signals whose valid and enable names have been found

// The name a signal or clock is known by: a bus with its range, d[7:0].
void ref_name(char (&dst)[SigNameSize], const SignalDecl &d) {
    if (d.shape == RefShape::Bus)
        std::snprintf(dst, sizeof dst, "%s[%d:%d]", d.name, d.msb, d.lsb);
    else
        std::snprintf(dst, sizeof dst, "%s", d.name);
}

// A signal line has ended.  The slot after the last is the spare one that
// takes a declaration past the limit before the front end refuses it.
void commit_signal(const SignalDecl &d) {
    SigDef &s = Signal[nSigs++];
    ref_name(s.sig_name, d);
    std::snprintf(s.val_sig_name, sizeof s.val_sig_name, "%s", d.valid_name);
    std::snprintf(s.en_sig_name, sizeof s.en_sig_name, "%s", d.enable_name);
    s.msb = d.msb;
    s.lsb = d.lsb;
    s.size = d.size;
    s.hex_dig = d.shape == RefShape::Bus ? d.hex_digits : 0; // not 0 exactly for a bus
    s.edge = static_cast<int>(d.edge);
    s.strobe = static_cast<int>(d.strobe);
    s.type = static_cast<SignalNodeType>(d.kind);
    s.valid = d.qualified;
    s.polarity = d.polarity;
}

// A clock line has ended: the clock is known by its signal reference.
void commit_clock(const SignalDecl &ref, const ClockDecl &c) {
    ClockDef &k = Clock[nClocks++];
    ref_name(k.sig_name, ref);
    k.phases = c.phases;
    for (int j = 0; j < c.phases; j++) {
        k.val[j] = c.level[j];
        k.time[j] = static_cast<int>(c.time[j]);
    }
}

} // namespace

const FrontWriter PinsWriter = {
    .signal = commit_signal,
    .clock = commit_clock,
    .row_dropped = row_dropped,
};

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

// The checks of -e (tabfront/strict.h) that are vecpins's own: each value
// of a row against the signal that takes it.  A fault is reported naming
// the signal and the line of the value; the run goes on to the end of the
// table, and fails there (strict_end).
#include <cstdio>
#include <cstring>

#include "signames.h"
#include "strict.h"
#include "vecpins.h"

namespace {

// The field of each position of the row being read: its line and whether
// it was written with "0x" (the row keeps its digits only).
struct FieldNote {
    long long line;
    bool hex;
};
FieldNote Notes[MaxSignals];

// What each signal's field may hold (strict.h): the enable of a
// bidirectional signal and a valid signal (declared with "@v" or named by
// one) a flag; a bus a value of its width, in hexadecimal digits (the
// tester reads a bus's values as hexadecimal, decimal digits too).
FieldTakes Role[MaxSignals + 1];
int RolesFor = -1; // the signal count Role holds the roles of

void mark(int at, FieldTakes role) {
    if (at >= 0) Role[at] = role;
}

// The roles of the signals declared so far; declarations may come after
// rows, so they are worked out again when the count has changed.
void work_out_roles() {
    for (int i = 0; i < nSigs; i++)
        Role[i] = Signal[i].type == VPIN_VALID ? FieldTakes::Valid
                  : Signal[i].hex_dig != 0     ? FieldTakes::Bus
                                               : FieldTakes::Bit;
    for (int i = 0; i < nSigs; i++) {
        const SigDef &s = Signal[i];
        if (s.valid) mark(find_signal(Signal, nSigs, s.val_sig_name, true), FieldTakes::Valid);
        if (s.type == VPIN_BIDIR)
            mark(find_signal(Signal, nSigs, s.en_sig_name, true), FieldTakes::Enable);
    }
    RolesFor = nSigs;
}

} // namespace

void note_field(int at, long long line, bool hex) {
    Notes[at] = FieldNote{line, hex};
}

void check_field(int at, const char *digits, int len) {
    if (RolesFor != nSigs) work_out_roles();
    const SigDef &s = Signal[at];
    // A bus's name carries its range; the message adds it.
    char name[SigNameSize];
    snprintf(name, sizeof name, "%.*s", static_cast<int>(strcspn(s.sig_name, "[")), s.sig_name);
    check_field_value(FieldCheck{
        .line = Notes[at].line,
        .takes = Role[at],
        .name = name,
        .msb = s.msb,
        .lsb = s.lsb,
        .digits = digits,
        .len = len,
        .hex = Notes[at].hex,
    });
}

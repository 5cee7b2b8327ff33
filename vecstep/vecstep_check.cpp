// Strict checks of the row fields (-e): each field of a row against the
// signal it belongs to.  What a signal takes is worked out once, when the
// header ends:
//
//   - a single bit: 0, 1, x or z (one character);
//   - a bus: at most the hexadecimal digits its width needs (x and z are
//     digits too), and no bit set above its width;
//   - an enable of a bidirectional signal and a valid signal (declared
//     with @v, or named by an @v): 0, 1 or x, whatever its width.
//
// A field that does not fit is reported with its true line
// (check_field_value); the run goes on and fails at its end.
//
// Where state lives: Rules, written by field_rules_begin, read by
// check_field.

#include "strict.h"
#include "vecstep.h"

namespace {

FieldTakes Rules[MaxSignals + 1];

} // namespace

void field_rules_begin() {
    for (int i = 0; i < nSigs; i++)
        Rules[i] = Signal[i].size > 1 ? FieldTakes::Bus : FieldTakes::Bit;
    for (int i = 0; i < nSigs; i++) {
        const SigDef &s = Signal[i];
        if (s.type == VSTP_VALID) Rules[i] = FieldTakes::Valid;
        if (s.valid && s.type != VSTP_VALID) Rules[s.val_sig_indx] = FieldTakes::Valid;
    }
    for (int i = 0; i < nSigs; i++)
        if (Signal[i].type == VSTP_BIDIR) Rules[Signal[i].oe_sig_indx] = FieldTakes::Enable;
}

void check_field(int sig, TokenValue v) {
    const SigDef &s = Signal[sig];
    check_field_value(FieldCheck{
        .line = v->line,
        .takes = Rules[sig],
        .name = s.sig_name,
        .msb = s.msb,
        .lsb = s.lsb,
        .digits = v->name,
        .len = v->len,
        .hex = v->hex,
    });
}

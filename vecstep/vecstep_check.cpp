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
// A field that does not fit is reported (table_error) with its true line;
// the run goes on and fails at its end.
//
// Where state lives: Rules, written by field_rules_begin, read by
// check_field.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "strict.h"
#include "vecstep.h"

namespace {

enum class Takes : uint8_t { Bit, Bus, Enable, Valid };
Takes Rules[MaxSignals + 1];

// Value of a hexadecimal digit, -1 for x and z.
int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The highest bit a field's digits set (x and z set none), -1 for none.
long long highest_bit(const char *text, int len) {
    for (int i = 0; i < len; i++) {
        int d = digit_value(text[i]);
        if (d <= 0) continue;
        int top = d >= 8 ? 3 : d >= 4 ? 2 : d >= 2 ? 1 : 0;
        return 4LL * (len - 1 - i) + top;
    }
    return -1;
}

// One character among `allowed`.
bool one_of(const NameType &v, const char *allowed) {
    return v.len == 1 && strchr(allowed, v.name[0]) != nullptr;
}

// The field as the table has it.
const char *written(const NameType &v) {
    static char text[TokenTextLen + 2];
    snprintf(text, sizeof text, "%s%s", v.hex ? "0x" : "", v.name);
    return text;
}

void check_bus(const SigDef &s, const NameType &v) {
    long long top = highest_bit(v.name, v.len);
    bool over = top >= s.size;
    if (v.len > s.hex_dig) {
        if (over)
            table_error(v.line, "bus %s[%d:%d] takes %d digit%s, '%s' has %d and sets bit %lld",
                        s.sig_name, s.msb, s.lsb, s.hex_dig, s.hex_dig == 1 ? "" : "s", written(v),
                        v.len, top);
        else
            table_error(v.line, "bus %s[%d:%d] takes %d digit%s, '%s' has %d", s.sig_name, s.msb,
                        s.lsb, s.hex_dig, s.hex_dig == 1 ? "" : "s", written(v), v.len);
    } else if (over) {
        table_error(v.line, "bus %s[%d:%d] has %d bits, '%s' sets bit %lld", s.sig_name, s.msb,
                    s.lsb, s.size, written(v), top);
    }
}

} // namespace

void field_rules_begin() {
    for (int i = 0; i < nSigs; i++)
        Rules[i] = Signal[i].size > 1 ? Takes::Bus : Takes::Bit;
    for (int i = 0; i < nSigs; i++) {
        const SigDef &s = Signal[i];
        if (s.type == VSTP_VALID) Rules[i] = Takes::Valid;
        if (s.valid && s.type != VSTP_VALID) Rules[s.val_sig_indx] = Takes::Valid;
    }
    for (int i = 0; i < nSigs; i++)
        if (Signal[i].type == VSTP_BIDIR) Rules[Signal[i].oe_sig_indx] = Takes::Enable;
}

void check_field(int sig, TokenValue v) {
    const SigDef &s = Signal[sig];
    switch (Rules[sig]) {
    case Takes::Bit:
        if (!one_of(*v, "01xXzZ"))
            table_error(v->line, "signal %s takes 0, 1, x or z, not '%s'", s.sig_name, written(*v));
        break;
    case Takes::Bus:
        check_bus(s, *v);
        break;
    case Takes::Enable:
        if (!one_of(*v, "01xX"))
            table_error(v->line, "enable %s takes 0, 1 or x, not '%s'", s.sig_name, written(*v));
        break;
    case Takes::Valid:
        if (!one_of(*v, "01xX"))
            table_error(v->line, "valid %s takes 0, 1 or x, not '%s'", s.sig_name, written(*v));
        break;
    }
}

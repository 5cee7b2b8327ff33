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

// What a signal's field may hold: a single bit, the enable of a
// bidirectional signal and a valid signal (declared with "@v" or named by
// one) take 0 or 1; a bus a value of its width, in hexadecimal digits (the
// tester reads a bus's values as hexadecimal, decimal digits too).
enum class Takes : unsigned char { Bit, Enable, Valid, Bus };

// The field of each position of the row being read: its line and whether
// it was written with "0x" (the row keeps its digits only).
struct FieldNote {
    long long line;
    bool hex;
};
FieldNote Notes[MaxSignals];

Takes Role[MaxSignals + 1];
int RolesFor = -1; // the signal count Role holds the roles of

void mark(int at, Takes role) {
    if (at >= 0) Role[at] = role;
}

// The roles of the signals declared so far; declarations may come after
// rows, so they are worked out again when the count has changed.
void work_out_roles() {
    for (int i = 0; i < nSigs; i++)
        Role[i] = Signal[i].type == VPIN_VALID ? Takes::Valid
                  : Signal[i].hex_dig != 0     ? Takes::Bus
                                               : Takes::Bit;
    for (int i = 0; i < nSigs; i++) {
        const SigDef &s = Signal[i];
        if (s.valid) mark(find_signal(Signal, nSigs, s.val_sig_name, true), Takes::Valid);
        if (s.type == VPIN_BIDIR)
            mark(find_signal(Signal, nSigs, s.en_sig_name, true), Takes::Enable);
    }
    RolesFor = nSigs;
}

int digit_value(char c) {
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// The highest bit a value of hexadecimal digits sets, -1 for none.
long long highest_bit(const char *digits, int len) {
    int lead = 0;
    while (lead < len && digits[lead] == '0')
        lead++;
    if (lead == len) return -1;
    int top = digit_value(digits[lead]);
    int bit = top >= 8 ? 3 : top >= 4 ? 2 : top >= 2 ? 1 : 0;
    return 4LL * (len - lead - 1) + bit;
}

const char *plural(long long n) {
    return n == 1 ? "" : "s";
}

// The field as the table has it, quoted for a message: only a field
// found at fault is formatted.
const char *shown(const FieldNote &f, const char *digits, int len) {
    static char written[NameSize + 2];
    snprintf(written, sizeof written, "%s%.*s", f.hex ? "0x" : "", len, digits);
    return quoted_text(written, strlen(written));
}

// A bus value has no more digits than its width needs and sets no bit
// above it (bits counted from the bus's lowest, 0).
void check_bus(const SigDef &s, const FieldNote &f, const char *digits, int len) {
    long long width = static_cast<long long>(s.msb) - s.lsb + 1;
    long long holds = (width + 3) / 4;
    long long bit = highest_bit(digits, len);
    if (len > holds) {
        if (bit >= width)
            table_error(f.line, "bus %s takes %lld digit%s, '%s' has %d and sets bit %lld",
                        s.sig_name, holds, plural(holds), shown(f, digits, len), len, bit);
        else
            table_error(f.line, "bus %s takes %lld digit%s, '%s' has %d", s.sig_name, holds,
                        plural(holds), shown(f, digits, len), len);
    } else if (bit >= width) {
        table_error(f.line, "bus %s has %lld bit%s, '%s' sets bit %lld", s.sig_name, width,
                    plural(width), shown(f, digits, len), bit);
    }
}

} // namespace

void note_field(int at, long long line, bool hex) {
    Notes[at] = FieldNote{line, hex};
}

void check_field(int at, const char *digits, int len) {
    if (RolesFor != nSigs) work_out_roles();
    const SigDef &s = Signal[at];
    const FieldNote &f = Notes[at];
    const Takes role = Role[at];
    if (role == Takes::Bus) return check_bus(s, f, digits, len);
    if (len == 1 && (digits[0] == '0' || digits[0] == '1')) return;
    const char *what = role == Takes::Enable ? "enable" : role == Takes::Valid ? "valid" : "signal";
    table_error(f.line, "%s %s takes 0 or 1, not '%s'", what, s.sig_name, shown(f, digits, len));
}

// The settings, the script stream and the table reader of vecstep.
//
// The script is a tabio OutStream: standard error until -o names a file.
// A write error ends the run with "NAME: reason" and status 1.
#include <charconv>
#include <cstdio>

#include "vecstep.h"

int EchoComments = 1;
int VerilogMode = 0;
int Clocks2Dump = 20;
int FloatPrec = 2;
float Clocks2Test = 0.0f;

OutStream Vecfp;

namespace {

// Step times repeat from row to row: their formatted text is kept in a small
// table keyed by the exact float value, so most steps are a plain copy.
struct TimeText {
    uint32_t bits;
    uint8_t len; // 0: empty entry
    char text[47];
};

// A float's slot in the table: its bits folded so that the upper mantissa
// and the exponent, where step times differ, reach the low byte.  Times
// such as 10.0 and 12.5 have all low mantissa bits zero and would
// otherwise share one slot.
constexpr int TimeCacheSlots = 256;    // a power of two: a slot is the low bits
constexpr int UpperMantissaShift = 11; // bits 11 to 22 of the mantissa
constexpr int ExponentShift = 23;      // a float's exponent starts at bit 23
TimeText TimeCache[TimeCacheSlots];

// The table entry that holds the text of t, formatted now unless it holds
// it already; null for a text too long to keep.
const TimeText *time_text(float t) {
    uint32_t bits;
    memcpy(&bits, &t, sizeof bits);
    uint32_t fold = bits ^ (bits >> UpperMantissaShift) ^ (bits >> ExponentShift);
    TimeText &c = TimeCache[fold & (TimeCacheSlots - 1)];
    if (c.len == 0 || c.bits != bits) {
        // The digits of "%.*f" (see out_progress), at most 46 of them.
        char tmp[sizeof c.text];
        auto [end, ec] = std::to_chars(tmp, tmp + sizeof tmp - 1, (double)t,
                                       std::chars_format::fixed, FloatPrec);
        if (ec != std::errc()) return nullptr;
        c.bits = bits;
        c.len = (uint8_t)(end - tmp);
        memcpy(c.text, tmp, c.len);
    }
    return &c;
}

} // namespace

void script_init() {
    out_init(Vecfp, 2, "standard error", "%s: %s\n");
    // A read error of the table ends the run with ExitBadInput, instead of
    // passing for the end of the table; so does a NUL byte (input_read).
    // vecdrive and vecpins end a read error with ExitFailure.
    Table.read_fail_status = ExitBadInput;
    Table.read_fail_fmt = "%s: %s\n";
    Table.stop_at_nul = true;
}

void script_open(const char *path) {
    out_open(Vecfp, path, path);
}

const char *time_digits(float t, size_t *len) {
    const TimeText *c = time_text(t);
    if (!c) return nullptr;
    *len = c->len;
    return c->text;
}

void out_step(float t) {
    const TimeText *c = time_text(t);
    if (!c) { // too long to keep
        out_fmt(Vecfp, "s %.*f\n", FloatPrec, (double)t);
        if (VcdOn) vcd_step_value(t);
        return;
    }
    if (VcdOn) vcd_step(c->text, c->len);
    // The line built in place; put_text may write a block past its end.
    char *p = out_reserve(Vecfp, 2 + sizeof c->text + 1 + PutTextBlock);
    memcpy(p, "s ", 2);
    p = put_text(p + 2, c->text, c->len);
    *p++ = '\n';
    out_commit(Vecfp, p);
}

// The progress line "echo #original sim at cycle :R absolute time:T\n", T
// with FloatPrec decimals.  std::to_chars in fixed notation with a
// precision writes the very digits of printf's "%.*f", without parsing a
// format for every line.
void out_progress(int r, float t) {
    static constexpr char Head[] = "echo #original sim at cycle :";
    static constexpr char Mid[] = " absolute time:";
    // An int, and a double in fixed notation: at most 309 digits before
    // the point, a sign, the point and the decimals.
    size_t room = (sizeof Head - 1) + 11 + (sizeof Mid - 1) + 311 + (size_t)FloatPrec + 1;
    char *p = out_reserve(Vecfp, room);
    char *end = p + room;
    memcpy(p, Head, sizeof Head - 1);
    p = std::to_chars(p + sizeof Head - 1, end, r).ptr;
    memcpy(p, Mid, sizeof Mid - 1);
    p = std::to_chars(p + sizeof Mid - 1, end, (double)t, std::chars_format::fixed, FloatPrec).ptr;
    *p++ = '\n';
    out_commit(Vecfp, p);
}

void echo_comment(const char *text, size_t len) {
    if (!EchoComments) return;
    out_mem(Vecfp, "echo ", 5);
    out_mem(Vecfp, text, len);
}

// A vector table is text.  A NUL byte cannot be part of any token and would
// cut comment texts short, so the table is read up to the NUL and the run
// then ends with status 2 and the line of the NUL.
int input_read(char *buf, int max_size) {
    size_t n = Table.nul_seen ? 0 : table_read(buf, (size_t)max_size);
    if (n == 0 && Table.nul_seen)
        fatal(ExitBadInput, "Error: NUL byte in input, line %lld\n", message_line() + 1);
    return (int)n;
}

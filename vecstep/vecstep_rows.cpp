// Vector rows: every row is one period of the fastest clock.  Its fields are
// collected in V0; the row is then expanded into step, drive and test
// commands in the order of the sorted timing entries (direct mode), or
// buffered per period of the slowest clock and sampled at the end of each
// signal's own period (Verilog mode, -v).
#include <array>
#include <bit>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "strict.h"
#include "vecstep.h"

float StepTime = 0.0f;

namespace {

int vec_cnt = 0;     // Verilog mode: rows in the batch so far
int cum_vec_cnt = 0; // Verilog mode: rows expanded so far

// What the expansion needs to know of a field text without reading it
// again: its length and its x/z digits (a DigitClass set), noted once when
// the field is read.
struct FieldInfo {
    uint8_t len;
    uint8_t cls;
};
static_assert(FieldLen - 1 <= UINT8_MAX);

// Field texts with their infos, text and info i belonging together.
struct Fields {
    FieldText *text = nullptr;
    FieldInfo *info = nullptr;

    // Copies field j of `from` over field i; a short text as one block, as
    // put_text does (a field has room for FieldLen bytes).
    void copy(size_t i, const Fields &from, size_t j) const {
        static_assert(FieldLen >= PutTextBlock);
        if (from.info[j].len < PutTextBlock)
            memcpy(text[i], from.text[j], PutTextBlock);
        else
            memcpy(text[i], from.text[j], from.info[j].len + 1u);
        info[i] = from.info[j];
    }
};

// V0 the row being read, V1 the values last applied, VecBuffer one batch
// of rows in Verilog mode (row b, signal i at index b * nSigs + i).  Fill
// is where the fields of the row being read go: V0, or in Verilog mode the
// batch row vec_cnt.
Fields V0, V1, VecBuffer, Fill;

Fields new_fields(size_t count) {
    size_t n = count ? count : 1;
    Fields f{static_cast<FieldText *>(calloc(n, sizeof(FieldText))),
             static_cast<FieldInfo *>(calloc(n, sizeof(FieldInfo)))};
    if (!f.text || !f.info)
        fatal(ExitFailure, "Error: out of memory for %zu vector fields\n", count);
    return f;
}

float last_st; // time within the row of the last event written

// One timing entry as the expansion reads it: what it needs of the entry
// and of its signal in one small record, built when the header ends (the
// entries of valid signals, which write nothing, are left out).
enum class EntryKind : uint8_t { Input, Output, BidirEdge, BidirStrobe };
struct RowEntry {
    float time;
    EntryKind kind;
    bool bus; // more than one bit: driven with "i", released with "c *"
    int sig;
    int rate; // index in Rates: the signal's clock multiple
    int edgev;
    int strobev;
    int valid; // index of the valid signal, -1 without one
    int oe;    // bidirectional: index of the enable signal
    int polarity;
    int name_len;
    const char *name;
};
RowEntry Entries[MaxTimings];
int nEntries = 0;

// The signals of one clock multiple share, row by row, their phase (the
// fast cycle of their own period that the row is), the first-cycle rule
// and, in Verilog mode, the row b' of the batch that their texts (and those
// of their valid and enable signals, which are on the same clock) are read
// from.  So these are worked out once per row for each multiple, not for
// every entry.
struct Rate {
    int multiple;
    int phase;
    bool first;
    size_t at; // Verilog mode: where row b' begins in the batch (b' * nSigs)
};
Rate Rates[MaxClocks + 1]; // multiple 1 and one per clock at most
int nRates = 0;

int rate_of(int multiple) {
    int k = 0;
    while (k < nRates && Rates[k].multiple != multiple)
        k++;
    if (k == nRates)
        Rates[nRates++] = Rate{.multiple = multiple, .phase = 0, .first = false, .at = 0};
    return k;
}

// Direct mode: row r.
void rates_for_row(int r) {
    for (int k = 0; k < nRates; k++) {
        Rate &t = Rates[k];
        t.phase = t.multiple == 1 ? 0 : r % t.multiple;
        t.first = r == t.multiple - 1;
    }
}

// Verilog mode: row b of the batch, the cum_vec_cnt-th row expanded.
void rates_for_batch_row(int b) {
    for (int k = 0; k < nRates; k++) {
        Rate &t = Rates[k];
        int m = t.multiple;
        t.phase = m == 1 ? 0 : b % m;
        t.first = cum_vec_cnt <= m - 1;
        int bp = m == 1 ? b : m * (b / m + 1) - 1;
        t.at = (size_t)bp * (size_t)nSigs;
    }
}

void build_entries() {
    nEntries = 0;
    nRates = 0;
    for (int e = 0; e < nvSigs; e++) {
        const SortTable &t = SortTab[e];
        const SigDef &s = Signal[t.indx];
        EntryKind kind;
        switch (s.type) {
        case VSTP_INPUT:
            kind = EntryKind::Input;
            break;
        case VSTP_OUTPUT:
            kind = EntryKind::Output;
            break;
        case VSTP_BIDIR:
            kind = t.bidir == 0 ? EntryKind::BidirEdge : EntryKind::BidirStrobe;
            break;
        default:
            continue;
        }
        Entries[nEntries++] = RowEntry{.time = t.time,
                                       .kind = kind,
                                       .bus = s.size > 1,
                                       .sig = t.indx,
                                       .rate = rate_of(s.multiple),
                                       .edgev = s.edgev,
                                       .strobev = s.strobev,
                                       .valid = s.valid ? s.val_sig_indx : -1,
                                       .oe = s.oe_sig_indx,
                                       .polarity = s.polarity,
                                       .name_len = (int)strlen(s.sig_name),
                                       .name = s.sig_name};
    }
}

// A script line is built in place: room for its n bytes and the block that
// put_text may write past its end, then the line is taken up to its end.
char *line_begin(size_t n) {
    return out_reserve(Vecfp, n + PutTextBlock);
}
void line_end(char *end) {
    out_commit(Vecfp, end);
}

// What a field text holds: x/X digits (not driven, not tested) and z/Z
// digits (released, not tested).
enum : unsigned { HasX = 1, HasZ = 2 };

constexpr auto DigitClass = [] {
    std::array<unsigned char, 256> t{};
    t['x'] = t['X'] = HasX;
    t['z'] = t['Z'] = HasZ;
    return t;
}();

// The x/z digits of a field text (a DigitClass set).
unsigned field_class(const char *t) {
    unsigned c = 0;
    for (; *t != '\0'; t++)
        c |= DigitClass[(unsigned char)*t];
    return c;
}

// The mask of the first n bytes (1 to 8) of a word read from memory.
uint64_t first_bytes(size_t n) {
    if (n >= 8) return ~uint64_t{0};
    if constexpr (std::endian::native == std::endian::little) return (uint64_t{1} << (8 * n)) - 1;
    return ~uint64_t{0} << (64 - 8 * n);
}

// Decimal value of the leading digits (0 if none); long texts saturate.
int field_value(const char *t) {
    long long v = 0;
    for (; *t >= '0' && *t <= '9'; t++) {
        v = v * 10 + (*t - '0');
        if (v > INT_MAX) return INT_MAX;
    }
    return (int)v;
}

void step_to(float t) {
    float d = t - last_st;
    if (d != 0.0f || StepTime != 0.0f) {
        out_step(d + StepTime);
        last_st = t;
        StepTime = 0.0f;
    }
}

// One field as the expansion reads it: the text and what was noted of it.
struct FieldRef {
    const char *text;
    FieldInfo info;
};

// "c * NAME\n"
void release(const RowEntry &ent) {
    if (VcdOn) vcd_release(ent.sig);
    char *p = line_begin(4 + (size_t)ent.name_len + 1);
    memcpy(p, "c * ", 4);
    p = put_text(p + 4, ent.name, (size_t)ent.name_len);
    *p++ = '\n';
    line_end(p);
}

// A bus: "i 'hTEXT NAME\n", or released when its text has a z; a single
// bit: "l NAME\n", "h NAME\n" or "z NAME\n" by the text's first character.
void drive(const RowEntry &ent, const FieldRef &f) {
    if (ent.bus && (f.info.cls & HasZ)) {
        release(ent);
        return;
    }
    if (VcdOn) {
        if (ent.bus)
            vcd_bus(ent.sig, f.text, f.info.len);
        else
            vcd_level(ent.sig, f.text[0] == '0' ? '0' : f.text[0] == '1' ? '1' : 'z');
    }
    char *p = line_begin(4 + (size_t)f.info.len + 1 + (size_t)ent.name_len + 1);
    if (ent.bus) {
        memcpy(p, "i 'h", 4);
        p = put_text(p + 4, f.text, f.info.len);
        *p++ = ' ';
    } else {
        *p++ = f.text[0] == '0' ? 'l' : f.text[0] == '1' ? 'h' : 'z';
        *p++ = ' ';
    }
    p = put_text(p, ent.name, (size_t)ent.name_len);
    *p++ = '\n';
    line_end(p);
}

// "t NAME 'hTEXT\n".
[[gnu::always_inline]] inline void test(const RowEntry &ent, const FieldRef &f) {
    if (VcdOn) vcd_test(ent.sig, f.text, f.info.len);
    char *p = line_begin(2 + (size_t)ent.name_len + 3 + f.info.len + 1);
    memcpy(p, "t ", 2);
    p = put_text(p + 2, ent.name, (size_t)ent.name_len);
    memcpy(p, " 'h", 3);
    p = put_text(p + 3, f.text, f.info.len);
    *p++ = '\n';
    line_end(p);
}

void progress(int r) {
    if (r % Clocks2Dump != 0) return;
    if (StepTime != 0.0f) {
        out_step(StepTime);
        StepTime = 0.0f;
    }
    out_progress(r, (float)r * FastClkPeriod);
}

// One row's expansion: where its fields are read, a row of nSigs fields
// (direct mode: V0) or in Verilog mode (Batch) the batch, from which each
// signal is read at the row b' of its rate; and whether its tests are
// written (from row Clocks2Test on).  The expansion is compiled for each
// mode.
template <bool Batch> struct RowCtx {
    const Fields &fields;
    bool tests;

    size_t index(int sig, const Rate &k) const {
        if constexpr (Batch) return k.at + (size_t)sig;
        return (size_t)sig;
    }
    FieldRef field(int sig, const Rate &k) const {
        size_t i = index(sig, k);
        return {fields.text[i], fields.info[i]};
    }
};

// q of the row rules: 1 without a valid signal, else the valid's value (0
// when its text is undefined).
template <bool Batch> int qualified(const RowEntry &ent, const RowCtx<Batch> &x, const Rate &k) {
    if (ent.valid < 0) return 1;
    FieldRef vf = x.field(ent.valid, k);
    return vf.info.cls != 0 ? 0 : field_value(vf.text);
}

// Whether a field's text differs from the value last applied to signal si.
// Texts are short (most are one digit): one of at most 8 characters is
// compared as one word, of which only its characters count (a field has
// room for FieldLen bytes, and what lies after its NUL is left from longer
// texts before).
bool differs_from_applied(const FieldRef &f, int si) {
    size_t len = f.info.len;
    if (len != V1.info[si].len) return true;
    const char *applied = V1.text[si];
    static_assert(FieldLen >= 8);
    if (len <= 8) {
        uint64_t a, b;
        memcpy(&a, f.text, 8);
        memcpy(&b, applied, 8);
        return ((a ^ b) & first_bytes(len)) != 0;
    }
    return memcmp(f.text, applied, len) != 0;
}

// An input is driven at its edge when its value is defined and differs from
// the value applied before (the first time always).  Inline: most inputs
// are unchanged, and that is a few tests here.
[[gnu::always_inline]] inline void expand_input(const RowEntry &ent, const FieldRef &f,
                                                const Rate &k) {
    if (k.phase != ent.edgev) return;
    if (!(f.info.cls & HasX) && (k.first || differs_from_applied(f, ent.sig))) {
        step_to(ent.time);
        drive(ent, f);
    }
}

// An output is tested at its strobe when it is valid and its text defined.
// Inline, as the input's check.
template <bool Batch>
[[gnu::always_inline]] inline void expand_output(const RowCtx<Batch> &x, const RowEntry &ent,
                                                 const FieldRef &f, const Rate &k) {
    if (k.phase == ent.strobev && f.info.cls == 0 && qualified(ent, x, k) != 0) {
        step_to(ent.time);
        if (x.tests) test(ent, f);
    }
}

// The enable decides who drives: oe not 0, the converter (drive at the edge
// entry); 0, the device (release at the edge entry, test at the strobe
// entry).
template <bool Batch>
void expand_bidir(const RowCtx<Batch> &x, const RowEntry &ent, const FieldRef &f, const Rate &k) {
    FieldRef ef = x.field(ent.oe, k);
    if (ef.info.cls != 0) return;
    int oe = field_value(ef.text) ^ ent.polarity;
    if (ent.kind == EntryKind::BidirEdge) {
        if (k.phase == ent.edgev && !(f.info.cls & HasX)) {
            step_to(ent.time);
            if (oe != 0)
                drive(ent, f);
            else
                release(ent);
        }
    } else if (oe == 0) {
        expand_output(x, ent, f, k);
    }
}

// What a driven signal keeps as its applied value after the row.
template <bool Batch>
void keep_applied(const RowCtx<Batch> &x, const RowEntry &ent, const Rate &k) {
    size_t si = (size_t)ent.sig;
    if constexpr (Batch) {
        // Verilog mode: the applied value is the one sampled at b'.
        if (k.phase == ent.edgev) V1.copy(si, x.fields, x.index(ent.sig, k));
    } else if (k.phase != ent.edgev) {
        // A signal's value changes only in the fast cycle of its edge.
        V0.copy(si, V1, si);
    }
}

// Expands one row r (the rates set for it).
template <bool Batch> void expand(int r, const Fields &fields) {
    last_st = 0.0f;
    progress(r);
    if (VcdOn) vcd_row(r, StepTime);
    RowCtx<Batch> x{fields, !((float)r < Clocks2Test)};
    for (int e = 0; e < nEntries; e++) {
        const RowEntry &ent = Entries[e];
        const Rate &k = Rates[ent.rate];
        FieldRef f = x.field(ent.sig, k);
        switch (ent.kind) {
        case EntryKind::Input:
            expand_input(ent, f, k);
            keep_applied(x, ent, k);
            break;
        case EntryKind::Output:
            expand_output(x, ent, f, k);
            break;
        case EntryKind::BidirEdge:
        case EntryKind::BidirStrobe:
            expand_bidir(x, ent, f, k);
            keep_applied(x, ent, k);
            break;
        }
    }
    StepTime = StepTime + (FastClkPeriod - last_st);
}

void expand_batch() {
    for (int b = 0; b < nVecsSlowClk; b++) {
        rates_for_batch_row(b);
        expand<true>(cum_vec_cnt, VecBuffer);
        cum_vec_cnt++;
    }
}

// The fields of the next row go to V0, or in Verilog mode straight into
// their row of the batch.
void fill_next_row() {
    if (!VerilogMode) {
        Fill = V0;
        return;
    }
    size_t at = (size_t)vec_cnt * (size_t)nSigs;
    Fill = Fields{VecBuffer.text + at, VecBuffer.info + at};
}

} // namespace

void rows_alloc_fields() {
    if (V0.text) return;
    V0 = new_fields((size_t)nSigs);
    V1 = new_fields((size_t)nSigs);
}

void rows_alloc_batch() {
    if (!VecBuffer.text) VecBuffer = new_fields((size_t)nVecsSlowClk * (size_t)nSigs);
}

void rows_begin() {
    build_entries();
    fill_next_row();
}

// A text of more than 16 characters, or one with x or z digits: kept out of
// take_field, whose common case then needs no registers saved.
[[gnu::noinline]] void store_long_field(int at, TokenValue v) {
    size_t len = (size_t)v->len;
    memcpy(Fill.text[at], v->name, len + 1);
    Fill.info[at] = FieldInfo{(uint8_t)len, (uint8_t)(v->xz ? field_class(v->name) : 0)};
}

// The front end's full path for a field (row_field).  A strict run takes
// every field by it, and checks it against its signal here.  Kept out of
// take_field, whose common case then needs no stack of its own.
[[gnu::noinline]] int field_slot(TokenValue v) {
    int at = row_field((size_t)v->len, v->line, nSigs);
    if (at >= 0 && Strict.on) check_field(at, v);
    return at;
}

// The row takes its next field, a number of the vector section: the front
// end counts it and names the slot of the row its text goes to (none for a
// field beyond the signals, which is counted only), most fields by its
// inline path.  A bus field must never be cut (it would drive or test
// another value), so the front end ends the run for a kept text longer than
// a slot holds; a text that reaches a slot is whole in the token value
// (FieldLen <= TokenTextLen).
void take_field(TokenValue v) {
    static_assert(FieldLen <= TokenTextLen);
    size_t len = (size_t)v->len;
    int at = row_field_fast(len, nSigs);
    if (at < 0) {
        at = field_slot(v);
        if (at < 0) return;
    }
    if (len > 16 || v->xz) {
        store_long_field(at, v);
        return;
    }
    copy_short_text(Fill.text[at], v->name, len);
    Fill.info[at] = FieldInfo{(uint8_t)len, 0};
}

// A row line has ended: unless the front end drops it (its line had a
// syntax error) or refuses its length, it is expanded (direct mode) or
// joins the batch (Verilog mode).
void end_row() {
    if (!row_end(nSigs)) return;
    int r = (int)Row.rows;
    if (!VerilogMode) {
        rates_for_row(r);
        expand<false>(r, V0);
        Fields t = V0;
        V0 = V1;
        V1 = t;
    } else {
        vec_cnt++;
        if (vec_cnt == nVecsSlowClk) {
            expand_batch();
            vec_cnt = 0;
        }
    }
    fill_next_row();
    row_written();
}

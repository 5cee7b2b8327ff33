// The waveform of the script (-w): a value change dump (IEEE 1364 VCD) of
// what the simulator does when it runs the script, written beside it in the
// same run.
//
// Time is the script's own: the sum of the steps as they are printed, so
// that the dump and the simulator agree to the last printed decimal.  One
// time unit of the table is taken as 1 ns, and the dump counts in units of
// 10^-FloatPrec ns (10 ps with the default 2 decimals); -w therefore needs
// FloatPrec 6 or less (1 fs is the finest VCD unit).
//
// Three scopes:
//   stimulus  every clock that has a "clock" command, following its
//             phases from time 0 as printed; every input and bidirectional
//             signal as driven ("h"/"l" 1/0, "i 'h" the bus value, "z" and
//             "c *" z), holding its value until the next drive
//   expected  every output and bidirectional signal: the value of each
//             test, from its strobe on
//   table     `row`, the number of the row being expanded, from the time
//             the row begins
// Signals the script names alike are one signal of the dump, as they are
// one node of the simulator.  Every drive and test of the script is one
// value change, also when the value is the one held before, so a viewer's
// event list holds each command; clocks change only when their level does.
//
// The dump is streamed as the script is written: a few counters and one
// record per clock and per named signal, nothing per row.
//
// Where the state lives: VcdOn and the stream VcdFp (below) are set by -w;
// everything else is private to this file and written only by the vcd_*
// routines, which the script writers call while VcdOn.
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "vecstep.h"

bool VcdOn = false;
OutStream VcdFp;

namespace {

// Times in dump units.  A float time with 6 decimals needs up to 46
// digits; 128 bits hold 38, which only sums far beyond any table reach.
__extension__ typedef unsigned __int128 Ticks;
constexpr Ticks Never = ~Ticks{0};

const char *VcdPath = ""; // the -w file, for messages

Ticks Now = 0;       // the script's time: the steps printed so far
Ticks LastStamp = 0; // the time of the last "#" line
bool Begun = false;  // the header and the initial values are written

// One signal of the dump.
struct VcdVar {
    char id[4]; // identifier code: printable characters '!' to '~'
    int id_len;
    int width; // bits, at least 1
};
constexpr int MaxVars = (MaxClocks + 1) + 2 * (MaxSignals + 1) + 1;
VcdVar Vars[MaxVars];
int nVars = 0;

int DriveVar[MaxSignals + 1]; // signal -> its var in `stimulus`, or -1
int TestVar[MaxSignals + 1];  // signal -> its var in `expected`, or -1
int RowVar = -1;

// A clock as the simulator runs it: its phases' printed durations and
// levels, repeated from time 0.
struct ClockWave {
    int var;
    int phases;
    Ticks dur[MaxPhases];
    char level[MaxPhases];
    int phase;  // the phase in force
    Ticks next; // when it ends (Never for a clock whose period prints as 0)
    char shown; // the level last written
};
ClockWave Waves[MaxClocks + 1];
int nWaves = 0;
Ticks NextClockChange = Never;

[[noreturn]] void too_late() {
    fatal(1, "vecstep: -w %s: the script's time passes what the VCD file can count\n", VcdPath);
}

// The dump units of a time as printed with FloatPrec decimals: its digits
// with the point left out.  The script steps time only forward ("-0.00",
// a float's negative zero, is 0); a negative time would be a fault here.
Ticks printed_ticks(const char *text, size_t len) {
    Ticks v = 0;
    for (size_t i = 0; i < len; i++) {
        char c = text[i];
        if (c < '0' || c > '9') continue; // the point, a sign
        if (v > (Never - 9) / 10) too_late();
        v = v * 10 + (Ticks)(c - '0');
    }
    if (len > 0 && text[0] == '-' && v != 0)
        fatal(1, "vecstep: -w %s: a negative time %.*s in the script\n", VcdPath, (int)len, text);
    return v;
}

// The dump units of a time in the script's format "%.*f".
Ticks time_ticks(double t) {
    char text[64]; // FloatPrec <= MaxVcdPrec: a float needs at most 46
    int n = snprintf(text, sizeof text, "%.*f", FloatPrec, t);
    if (n < 0 || (size_t)n >= sizeof text) too_late();
    return printed_ticks(text, (size_t)n);
}

Ticks add_ticks(Ticks a, Ticks b) {
    if (a > Never - 1 - b) too_late();
    return a + b;
}

// Decimal digits of a time (at most 39).
char *put_ticks(char *p, Ticks t) {
    constexpr uint64_t Tenth19 = 10000000000000000000ull; // 10^19
    if (t <= UINT64_MAX) return std::to_chars(p, p + 20, (uint64_t)t).ptr;
    p = put_ticks(p, t / Tenth19);
    char low[20];
    char *end = std::to_chars(low, low + sizeof low, (uint64_t)(t % Tenth19)).ptr;
    size_t n = (size_t)(end - low);
    memset(p, '0', 19 - n);
    memcpy(p + 19 - n, low, n);
    return p + 19;
}

// "#T\n" once for every time at which something changes.
void stamp(Ticks t) {
    if (t == LastStamp) return;
    char *p = out_reserve(VcdFp, 1 + 39 + 1);
    *p++ = '#';
    p = put_ticks(p, t);
    *p++ = '\n';
    out_commit(VcdFp, p);
    LastStamp = t;
}

// A one-character value of a var: "1!" for a 1-bit var, "b1 !" otherwise.
void put_level(const VcdVar &v, char level) {
    char *p = out_reserve(VcdFp, 8);
    if (v.width > 1) {
        *p++ = 'b';
        *p++ = level;
        *p++ = ' ';
    } else {
        *p++ = level;
    }
    memcpy(p, v.id, 4);
    p += v.id_len;
    *p++ = '\n';
    out_commit(VcdFp, p);
}

// The clocks' changes up to time t, each at its own time.
void clocks_until(Ticks t) {
    while (NextClockChange <= t) {
        Ticks at = NextClockChange;
        stamp(at);
        NextClockChange = Never;
        for (int c = 0; c < nWaves; c++) {
            ClockWave &w = Waves[c];
            // Phases of no printed length pass at once.
            while (w.next == at) {
                w.phase = w.phase + 1 == w.phases ? 0 : w.phase + 1;
                w.next = add_ticks(w.next, w.dur[w.phase]);
            }
            if (w.level[w.phase] != w.shown) {
                w.shown = w.level[w.phase];
                put_level(Vars[w.var], w.shown);
            }
            if (w.next < NextClockChange) NextClockChange = w.next;
        }
    }
}

// Before a change at time t: the clocks up to t, then t's stamp.
void at(Ticks t) {
    clocks_until(t);
    stamp(t);
}

// ---- the header ------------------------------------------------------------

int new_var(int width) {
    VcdVar &v = Vars[nVars];
    // Base 94 over '!' .. '~', shortest codes first.
    int n = nVars, len = 0;
    do {
        v.id[len++] = (char)('!' + n % 94);
        n = n / 94 - 1;
    } while (n >= 0);
    v.id_len = len;
    v.width = width < 1 ? 1 : width;
    return nVars++;
}

// The vars declared in one scope so far, by the name the script uses.
struct ScopeNames {
    const char *name[MaxVars];
    int var[MaxVars];
    int n = 0;
};

// The var of `name` in a scope: the one declared before under that name,
// widened if need be, or a new one.
int var_of(ScopeNames &scope, const char *name, int width) {
    for (int i = 0; i < scope.n; i++)
        if (strcmp(scope.name[i], name) == 0) {
            VcdVar &v = Vars[scope.var[i]];
            if (width > v.width) v.width = width;
            return scope.var[i];
        }
    int var = new_var(width);
    scope.name[scope.n] = name;
    scope.var[scope.n++] = var;
    return var;
}

// "$var wire 8 ! d [7:0] $end": a bus with its range, a bit of a bus
// ("d[3]") as "d [3]", as Verilog dumps them.
void declare(const ScopeNames &scope, int i, const SigDef *range) {
    const VcdVar &v = Vars[scope.var[i]];
    const char *name = scope.name[i];
    const char *bracket = strchr(name, '[');
    int base = bracket ? (int)(bracket - name) : (int)strlen(name);
    out_fmt(VcdFp, "$var wire %d %.*s %.*s", v.width, v.id_len, v.id, base, name);
    if (bracket)
        out_fmt(VcdFp, " %s", bracket);
    else if (range && v.width > 1 && v.width == range->size)
        out_fmt(VcdFp, " [%d:%d]", range->msb, range->lsb);
    out_str(VcdFp, " $end\n");
}

// The first signal of the given kinds named `name`, for its bus range.
const SigDef *range_of(const char *name, bool driven) {
    for (int i = 0; i < nSigs; i++) {
        const SigDef &s = Signal[i];
        bool kind = driven ? s.type == VSTP_INPUT || s.type == VSTP_BIDIR
                           : s.type == VSTP_OUTPUT || s.type == VSTP_BIDIR;
        if (kind && strcmp(s.sig_name, name) == 0 && s.size > 1) return &s;
    }
    return nullptr;
}

void declare_scope(const char *scope_name, const ScopeNames &scope, bool driven) {
    out_fmt(VcdFp, "$scope module %s $end\n", scope_name);
    for (int i = 0; i < scope.n; i++)
        declare(scope, i, range_of(scope.name[i], driven));
}

char clock_level(int val) {
    return val == 0 ? '0' : val == 1 ? '1' : 'x';
}

void begin_clocks(ScopeNames &stimulus) {
    int count;
    const ClockDef *clocks = declared_clocks(&count);
    for (int c = 0; c < count; c++) {
        const ClockDef &k = clocks[c];
        if (k.dummy) continue; // no "clock" command: the simulator has no such clock
        ClockWave &w = Waves[nWaves++];
        w.var = var_of(stimulus, k.sig_name, 1);
        w.phases = k.phases;
        Ticks period = 0;
        for (int p = 0; p < k.phases; p++) {
            w.dur[p] = time_ticks((double)k.time[p]);
            w.level[p] = clock_level(k.val[p]);
            period = add_ticks(period, w.dur[p]);
        }
        w.phase = 0;
        w.next = Never;
        if (period != 0) {
            // Phases of no printed length at the start pass at once.
            while (w.dur[w.phase] == 0)
                w.phase++;
            w.next = w.dur[w.phase];
        }
        w.shown = w.level[w.phase];
        if (w.next < NextClockChange) NextClockChange = w.next;
    }
}

// The header's time unit: 10^-FloatPrec ns.
void put_timescale() {
    static constexpr const char *Scales[MaxVcdPrec + 1] = {"1 ns",   "100 ps", "10 ps", "1 ps",
                                                           "100 fs", "10 fs",  "1 fs"};
    out_fmt(VcdFp, "$timescale %s $end\n", Scales[FloatPrec]);
}

void put_x(const VcdVar &v) {
    put_level(v, 'x');
}

} // namespace

// ---- called by the command line ----------------------------------------------

void vcd_open(const char *path) {
    VcdPath = path;
    out_open(VcdFp, path, path);
    VcdOn = true;
}

// ---- called as the script is written ----------------------------------------

void vcd_begin() {
    if (!VcdOn || Begun) return;
    Begun = true;
    static ScopeNames stimulus, expected;
    begin_clocks(stimulus);
    for (int i = 0; i < nSigs; i++) {
        const SigDef &s = Signal[i];
        bool driven = s.type == VSTP_INPUT || s.type == VSTP_BIDIR;
        bool tested = s.type == VSTP_OUTPUT || s.type == VSTP_BIDIR;
        DriveVar[i] = driven ? var_of(stimulus, s.sig_name, s.size) : -1;
        TestVar[i] = tested ? var_of(expected, s.sig_name, s.size) : -1;
    }
    RowVar = new_var(32);

    out_str(VcdFp, "$version vecstep (vectools) " VECTOOLS_VERSION " $end\n");
    put_timescale();
    declare_scope("stimulus", stimulus, true);
    out_str(VcdFp, "$upscope $end\n");
    declare_scope("expected", expected, false);
    out_str(VcdFp, "$upscope $end\n");
    out_fmt(VcdFp, "$scope module table $end\n$var integer 32 %.*s row $end\n$upscope $end\n",
            Vars[RowVar].id_len, Vars[RowVar].id);
    out_str(VcdFp, "$enddefinitions $end\n");

    // At time 0 every clock is in its first phase and nothing is driven,
    // tested or expanded yet.
    out_str(VcdFp, "#0\n$dumpvars\n");
    for (int c = 0; c < nWaves; c++)
        put_level(Vars[Waves[c].var], Waves[c].shown);
    for (int i = nWaves; i < nVars; i++) {
        bool clock = false;
        for (int c = 0; c < nWaves; c++)
            clock = clock || Waves[c].var == i;
        if (!clock) put_x(Vars[i]);
    }
    out_str(VcdFp, "$end\n");
}

void vcd_step(const char *text, size_t len) {
    Now = add_ticks(Now, printed_ticks(text, len));
}

void vcd_step_value(float t) {
    Now = add_ticks(Now, time_ticks((double)t));
}

void vcd_row(int r, float pending) {
    // The pending time as a step will print it (a few values repeat from
    // row to row, and their texts are kept).
    size_t len;
    const char *text = time_digits(pending, &len);
    at(add_ticks(Now, text ? printed_ticks(text, len) : time_ticks((double)pending)));
    char *p = out_reserve(VcdFp, 1 + 32 + 1 + 4 + 1);
    *p++ = 'b';
    unsigned v = (unsigned)r;
    int top = 31;
    while (top > 0 && !(v >> top & 1u))
        top--;
    for (int b = top; b >= 0; b--)
        *p++ = (char)('0' + (v >> b & 1u));
    *p++ = ' ';
    memcpy(p, Vars[RowVar].id, 4);
    p += Vars[RowVar].id_len;
    *p++ = '\n';
    out_commit(VcdFp, p);
}

void vcd_level(int sig, char level) {
    at(Now);
    put_level(Vars[DriveVar[sig]], level);
}

namespace {

constexpr char Nibbles[16][5] = {"0000", "0001", "0010", "0011", "0100", "0101", "0110", "0111",
                                 "1000", "1001", "1010", "1011", "1100", "1101", "1110", "1111"};

int hex_value(char c) {
    if (c <= '9') return c - '0';
    return (c | 0x20) - 'a' + 10;
}

// The value of hexadecimal digits (no x or z: those are never driven as a
// value, nor tested) in a var: its low `width` bits, without leading zeros,
// "b1010 !".
void put_value(const VcdVar &v, const char *hex, size_t len) {
    if (v.width == 1) {
        put_level(v, (char)('0' + (hex_value(hex[len - 1]) & 1)));
        return;
    }
    // A field text has at most FieldLen - 1 digits of 4 bits.
    char *p = out_reserve(VcdFp, 1 + 4 * FieldLen + 1 + 4 + 1);
    char *start = p;
    *p++ = 'b';
    size_t bits = 4 * len;
    size_t skip = bits > (size_t)v.width ? bits - (size_t)v.width : 0;
    bool lead = true; // leading zeros are left out
    for (size_t i = 0; i < len; i++) {
        const char *n = Nibbles[hex_value(hex[i])];
        for (int k = 0; k < 4; k++) {
            if (skip > 0) {
                skip--;
                continue;
            }
            if (lead && n[k] == '0') continue;
            lead = false;
            *p++ = n[k];
        }
    }
    if (p == start + 1) *p++ = '0';
    *p++ = ' ';
    memcpy(p, v.id, 4);
    p += v.id_len;
    *p++ = '\n';
    out_commit(VcdFp, p);
}

} // namespace

void vcd_bus(int sig, const char *hex, size_t len) {
    at(Now);
    put_value(Vars[DriveVar[sig]], hex, len);
}

void vcd_release(int sig) {
    at(Now);
    put_level(Vars[DriveVar[sig]], 'z');
}

void vcd_test(int sig, const char *hex, size_t len) {
    at(Now);
    put_value(Vars[TestVar[sig]], hex, len);
}

void vcd_end() {
    if (!VcdOn) return;
    vcd_begin(); // a table without rows: the clocks and signals all the same
    at(Now);
}

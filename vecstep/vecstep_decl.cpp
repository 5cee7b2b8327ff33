// Declarations of the table header and the end-of-header steps.
//
// The front end reads a declaration line into its record; at the end of the
// line it hands it to the hooks here, which store a signal in
// Signal[nSigs] and a clock in Clock[nClocks] (writing its "clock" command
// at once).  Every empty line closes the header: clocks are related to the
// fastest one, each signal is bound to its clock, valid and enable, and its
// timing entries are sorted by time.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "signames.h"
#include "strict.h"
#include "vecstep.h"

SigDef Signal[MaxSignals + 1];
int nSigs = 0;
SortTable SortTab[MaxTimings];
int nvSigs = 0;
float FastClkPeriod = 0.0f;
int nVecsSlowClk = 0;

namespace {

ClockDef Clock[MaxClocks + 1];
int nClocks = 0;
int ClkIndex = 0; // the fastest clock, once the header ends
float SlowClkPeriod = 0.0f;

void copy_name(char (&dst)[SigNameLen], const char *src) {
    snprintf(dst, sizeof dst, "%s", src);
}

void add_timing(int i, float time, int bidir) {
    SortTab[nvSigs].indx = i;
    SortTab[nvSigs].time = time;
    SortTab[nvSigs].bidir = bidir;
    nvSigs++;
}

// Remainder of a time within the fastest period, computed in double from
// the float values and stored back as float.
float fast_remainder(float t) {
    return (float)std::fmod((double)t, (double)FastClkPeriod);
}
int fast_cycles(float t) {
    return trunc_int((double)t / (double)FastClkPeriod);
}

// A time must lie within the signal's clock period: one equal to the period
// would fall into the cycle after it, where the signal is never driven or
// tested.
void check_time(const SigDef &s, const char *what, float t, float period) {
    if (t > period)
        fatal(ExitFailure, "Signal %s %s time (%f) larger than clock period (%f)\n", s.sig_name,
              what, (double)t, (double)period);
    if (t == period)
        fatal(ExitFailure, "Signal %s %s time (%f) must be below clock period (%f)\n", s.sig_name,
              what, (double)t, (double)period);
}

// Verilog sampling reads row b' = multiple * (b / multiple + 1) - 1 of a
// batch of nVecsSlowClk rows, so every clock's multiple must divide the
// batch, and a batch needs at least one clock.
void check_verilog_batch() {
    if (nVecsSlowClk < 1) fatal(ExitFailure, "Error: -v needs at least one clock\n");
    for (int c = 0; c < nClocks; c++)
        if (nVecsSlowClk % Clock[c].multiple != 0)
            fatal(ExitFailure,
                  "Error: clock %s period (%f) does not divide"
                  " the slowest clock period (%f), as -v needs\n",
                  Clock[c].sig_name, (double)Clock[c].period, (double)SlowClkPeriod);
    std::size_t bytes = (std::size_t)nVecsSlowClk * (std::size_t)nSigs * sizeof(FieldText);
    if (bytes > MaxBatchBytes)
        fatal(ExitFailure,
              "Error: -v holds %d rows of %d signals at a time, %zu MiB, more than %zu MiB\n",
              nVecsSlowClk, nSigs, bytes >> 20, MaxBatchBytes >> 20);
}

void bind_clocks() {
    for (int c = 0; c < nClocks; c++) {
        ClockDef &k = Clock[c];
        if (std::fmod((double)k.period, (double)FastClkPeriod) != 0.0) {
            fatal(ExitFailure,
                  "Error: clock %s period (%f) not an integer"
                  " multiple of clock %s period (%f)\n",
                  k.sig_name, (double)k.period, Clock[ClkIndex].sig_name, (double)FastClkPeriod);
        }
        k.multiple = trunc_int((double)k.period / (double)FastClkPeriod);
    }
}

void bind_signal_clocks() {
    for (int i = 0; i < nSigs; i++) {
        SigDef &s = Signal[i];
        if (s.clk_sig_name[0] == '\0') {
            s.multiple = 1;
            continue;
        }
        int c = 0;
        while (c < nClocks && strcmp(Clock[c].sig_name, s.clk_sig_name) != 0)
            c++;
        if (c == nClocks) fatal(ExitFailure, "Error: clock %s not found\n", s.clk_sig_name);
        s.multiple = Clock[c].multiple;
    }
}

// Finds the valid or enable signal `name` of signal s (the first of that
// name) and checks that it is on the same clock; `what` is "valid" or
// "enable", as the messages say.
int bind_qualifier(const SigDef &s, const char *name, const char *what) {
    int q = find_signal(Signal, nSigs, name);
    // ExitFailure, as in vecpins; vecdrive ends with ExitBadTable here.
    if (q < 0) fatal(ExitFailure, "Error: %s %s not found\n", what, name);
    if (Signal[q].multiple != s.multiple)
        fatal(ExitFailure, "Error: %s %s not on same clock as %s\n", what, name, s.sig_name);
    return q;
}

void build_timings() {
    nvSigs = 0;
    for (int i = 0; i < nSigs; i++) {
        SigDef &s = Signal[i];
        if (s.valid && s.type != VSTP_VALID)
            s.val_sig_indx = bind_qualifier(s, s.val_sig_name, "valid");
        if (s.type == VSTP_BIDIR) s.oe_sig_indx = bind_qualifier(s, s.en_sig_name, "enable");
        // An input is driven at its edge, an output tested at its strobe, a
        // bidirectional signal has both.
        float period = (float)s.multiple * FastClkPeriod;
        bool has_edge = s.type == VSTP_INPUT || s.type == VSTP_BIDIR;
        bool has_strobe = s.type == VSTP_OUTPUT || s.type == VSTP_BIDIR;
        if (has_edge) check_time(s, "edge", s.edge, period);
        if (has_strobe) check_time(s, "strobe", s.strobe, period);
        if (has_edge) {
            add_timing(i, fast_remainder(s.edge), 0);
            s.edgev = fast_cycles(s.edge);
        }
        if (has_strobe) {
            add_timing(i, fast_remainder(s.strobe), s.type == VSTP_BIDIR);
            s.strobev = fast_cycles(s.strobe);
        }
        if (s.type == VSTP_VALID) {
            add_timing(i, 0.0f, 0);
            s.edgev = s.strobev = 0;
        }
    }
    std::stable_sort(SortTab, SortTab + nvSigs,
                     [](const SortTable &a, const SortTable &b) { return a.time < b.time; });
}

// Whether a time that is not 0 is written as 0 with the decimals of -p
// (FloatPrec), as the script writes its times.
bool written_as_zero(float t) {
    if (t == 0.0f) return false;
    size_t len;
    const char *digits = time_digits(t, &len);
    if (!digits) return false; // more digits than any float needs
    for (size_t i = 0; i < len; i++)
        if (digits[i] >= '1' && digits[i] <= '9') return false;
    return true;
}

// A -p that writes a time the table gives as 0 would put two events of a
// cycle at one time, or make a clock phase or the cycle last nothing: the
// run is refused, naming the clock or signal, as a time beyond what a
// header allows is.  Checked when the header ends: each clock's phase
// times (its "clock" command), the cycle of the fastest clock, and each
// timing entry's time within that cycle (the first step of a row that
// reaches it).
void check_written_times() {
    for (int c = 0; c < nClocks; c++)
        for (int p = 0; p < Clock[c].phases; p++)
            if (written_as_zero(Clock[c].time[p]))
                fatal(ExitFailure,
                      "Error: clock %s phase %d time (%f) is written as 0 with -p %d\n",
                      Clock[c].sig_name, p + 1, (double)Clock[c].time[p], FloatPrec);
    if (nClocks > 0 && written_as_zero(FastClkPeriod))
        fatal(ExitFailure, "Error: clock %s period (%f) is written as 0 with -p %d\n",
              Clock[ClkIndex].sig_name, (double)FastClkPeriod, FloatPrec);
    for (int e = 0; e < nvSigs; e++) {
        const SigDef &s = Signal[SortTab[e].indx];
        if (written_as_zero(SortTab[e].time))
            fatal(ExitFailure,
                  "Error: signal %s %s time (%f) within the clock period (%f) is written as 0 "
                  "with -p %d\n",
                  s.sig_name, s.type == VSTP_OUTPUT || SortTab[e].bidir ? "strobe" : "edge",
                  (double)SortTab[e].time, (double)FastClkPeriod, FloatPrec);
    }
}

// ---- the ends of declaration lines ----------------------------------------------

// A signal declaration line ended: its record becomes Signal[nSigs].  A bit
// of a bus is named with its bit, as the script names it.
void commit_signal(const SignalDecl &d) {
    SigDef &s = Signal[nSigs];
    s = SigDef{};
    copy_name(s.sig_name, ref_text(d));
    s.msb = d.msb;
    s.lsb = d.lsb;
    s.size = d.size;
    s.hex_dig = d.hex_digits;
    s.edge = (float)d.edge;
    s.strobe = (float)d.strobe;
    s.type = static_cast<SignalNodeType>(d.kind);
    s.valid = d.qualified;
    copy_name(s.val_sig_name, d.valid_name);
    if (d.enable_is_bit)
        snprintf(s.en_sig_name, sizeof s.en_sig_name, "%s[%d]", d.enable_name, d.enable_bit);
    else
        copy_name(s.en_sig_name, d.enable_name);
    s.polarity = d.polarity;
    copy_name(s.clk_sig_name, d.clock_name);
    nSigs++;
}

// A clock line ended: its "clock" command is written at once (a dummy clock
// has none), and the clock becomes Clock[nClocks].  Its period is the sum
// of its phase times.
void commit_clock(const SignalDecl &ref, const ClockDecl &c) {
    ClockDef &k = Clock[nClocks];
    copy_name(k.sig_name, ref_text(ref));
    k.phases = c.phases;
    k.dummy = c.dummy;
    if (!k.dummy) {
        out_str(Vecfp, "clock ");
        out_str(Vecfp, k.sig_name);
        out_char(Vecfp, ' ');
    }
    float period = 0.0f;
    for (int p = 0; p < k.phases; p++) {
        k.val[p] = c.level[p];
        k.time[p] = (float)c.time[p];
        period += k.time[p];
        if (!k.dummy) out_fmt(Vecfp, "%d(%.*f) ", k.val[p], FloatPrec, (double)k.time[p]);
    }
    if (!k.dummy) out_char(Vecfp, '\n');
    k.period = period;
    k.multiple = 1;
    nClocks++;
}

} // namespace

const FrontWriter StepWriter{
    .signal = commit_signal,
    .clock = commit_clock,
    .row_dropped = nullptr,
};

// ---- end of the header -------------------------------------------------------------

void empty_line() {
    // An empty line that ends a bad row line: the row is dropped and the
    // line then acts as any empty line.
    row_drop_bad();
    // A strict run whose header had faults ends with them here: a dropped
    // declaration would put every row's fields in the wrong slots.
    if (Strict.on && !VectorPhase) strict_end();
    rows_alloc_fields();
    FastClkPeriod = 1.0e9f;
    SlowClkPeriod = 0.0f;
    for (int c = 0; c < nClocks; c++) {
        if (Clock[c].period < FastClkPeriod) {
            FastClkPeriod = Clock[c].period;
            ClkIndex = c;
        }
        if (Clock[c].period > SlowClkPeriod) SlowClkPeriod = Clock[c].period;
    }
    nVecsSlowClk = trunc_int((double)SlowClkPeriod / (double)FastClkPeriod);
    bind_clocks();
    if (VerilogMode) {
        check_verilog_batch();
        rows_alloc_batch();
    }
    bind_signal_clocks();
    build_timings();
    check_written_times();
    vcd_begin();
    rows_begin();
    header_end();
    // In a strict run every field takes the front end's full path, where
    // it is checked (field_slot).
    if (Strict.on) field_rules_begin();
}

const ClockDef *declared_clocks(int *count) {
    *count = nClocks;
    return Clock;
}

bool BadLineOpen = false;

// A bad line is dropped; its newline then reads as an empty line.  After
// the header it is a row line: its row is dropped when the line ends.  In a
// strict run the parser has reported it (yyerror), and its newline only
// ends it (drop_bad_line): the header goes on after it.
void bad_statement(int token) {
    if (Strict.on) {
        BadLineOpen = true;
        return;
    }
    message("Statement, Unrecognized statement syntax: %d\n", token);
    if (VectorPhase) row_bad();
}

// The front end drops the line whole: no signal, no clock, no row.
bool drop_bad_line() {
    BadLineOpen = false;
    decl_line_bad();
    decl_line_end();
    return true;
}

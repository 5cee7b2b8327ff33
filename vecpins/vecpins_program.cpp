// The tester program of vecpins, written on standard output from the
// finished tables once the parse is over: the timing constants and pin
// declarations, the block that moves every pin's value between the table
// and the pin per row, and the main block.  One function per section.
#include <cmath>
#include <string>

#include "scale.h"
#include "vecpins.h"

namespace {

struct Times {
    int cycle;
    int pulse[MaxClocks];
};

// The period of the first clock.  With no clock declared it is that of
// the clock record the front end was building: all zero, unless a clock
// line went wrong after some of its phases, which stay there.
long long first_clock_period() {
    long long period = 0;
    if (nClocks > 0) {
        for (int i = 0; i < Clock[0].phases; i++)
            period += Clock[0].time[i];
    } else {
        for (int i = 0; i < WorkClock.phases; i++)
            period += static_cast<int>(WorkClock.time[i]);
    }
    return period;
}

// The cycle time comes from the first clock's period; every clock's pulse
// is its first phase.  A scale that makes either of them 0 where the table
// gives a time is refused, as one that takes it beyond 32 bits: the
// tester would run a cycle, or a clock pulse, of no time at all.
Times program_times() {
    Times t{};
    long long period = first_clock_period();
    if (!scaled_time_exact(ClkScale, period, &t.cycle))
        fatal(ExitFailure,
              "Error: cycle time of %lld ns scaled by %g does not fit a 32-bit integer\n", period,
              static_cast<double>(ClkScale));
    if (period != 0 && t.cycle == 0)
        fatal(ExitFailure, "Error: cycle time of %lld ns scaled by %g becomes 0\n", period,
              static_cast<double>(ClkScale));
    for (int k = 0; k < nClocks; k++) {
        const int time = Clock[k].time[0];
        if (!scaled_time_exact(ClkScale, time, &t.pulse[k]))
            fatal(ExitFailure,
                  "Error: pulse time of clock %s, %d ns scaled by %g, does not fit a 32-bit "
                  "integer\n",
                  Clock[k].sig_name, time, static_cast<double>(ClkScale));
        if (time != 0 && t.pulse[k] == 0)
            fatal(ExitFailure, "Error: pulse time of clock %s, %d ns scaled by %g, becomes 0\n",
                  Clock[k].sig_name, time, static_cast<double>(ClkScale));
    }
    return t;
}

void heading(const char *title) {
    out_fmt(StdOut, "#\n#  %s\n#\n", title);
}

bool is_bus(const SigDef &s) {
    return s.hex_dig != 0;
}

// The table line and the "<-" or "->" transfer between pin and table.
void table_line(const char *table) {
    out_fmt(StdOut, "    setTable(\"%s\", i);\n", table);
}

void transfer(const char *indent, const char *pin, const char *dir, const char *table,
              const char *column) {
    out_fmt(StdOut, "%s\"%s\" %s getTable (\"%s\", \"%s\") CYCLE i;\n", indent, pin, dir, table,
            column);
}

void write_constants(const char *prog, const Times &t) {
    out_fmt(StdOut, "#\n#  This module created by %s.\n#\n", prog);
    out_str(StdOut, "GLOBAL\n\nCONSTANT\nref_time\t= 0 ns,\n");
    out_fmt(StdOut, "cycle_time\t= %dns;\n\n", t.cycle);
    out_str(StdOut, "DURATION cycle_time;\n\n");
    for (int k = 0; k < nClocks; k++)
        out_fmt(StdOut, "RTZ\t\"%s\" EDGE 0ns %dns;\n", Clock[k].sig_name, t.pulse[k]);
}

void write_pins() {
    heading("Buses");
    for (int i = 0; i < nSigs; i++)
        if (is_bus(Signal[i]) && Signal[i].type != VPIN_VALID)
            out_fmt(StdOut, "BUS\t\"%s\";\n", Signal[i].sig_name);
    heading("Valids");
    for (int i = 0; i < nSigs; i++)
        if (!is_bus(Signal[i]) && Signal[i].type == VPIN_VALID)
            out_fmt(StdOut, "INTERNAL\t\"v_%s\";\n", Signal[i].sig_name);
    heading("Inputs");
    for (int i = 0; i < nSigs; i++)
        if (Signal[i].type == VPIN_INPUT)
            out_fmt(StdOut, "INPUT\t\"%s\"\tEDGE\t%dns;\n", Signal[i].sig_name, Signal[i].edge);
    heading("Outputs");
    for (int i = 0; i < nSigs; i++)
        if (Signal[i].type == VPIN_OUTPUT)
            out_fmt(StdOut, "OUTPUT\t\"%s\"\tSTROBE\t%dns;\n", Signal[i].sig_name,
                    Signal[i].strobe);
    heading("Bidirects");
    for (int i = 0; i < nSigs; i++) {
        const SigDef &s = Signal[i];
        if (s.type == VPIN_BIDIR)
            out_fmt(StdOut, "BIDIR\t\"%s\"\tEDGE\t%dns\tSTROBE\t%dns\tENABLE%c\t%s;\n", s.sig_name,
                    s.edge, s.strobe, s.polarity == 0 ? 'B' : ' ', s.en_sig_name);
    }
    out_str(StdOut, "\nGLOBALEND;\n\n");
}

// Inputs and valid registers are loaded from the table.
void read_inputs(const char *table) {
    for (int i = 0; i < nSigs; i++) {
        const SigDef &s = Signal[i];
        if (s.type != VPIN_INPUT) continue;
        table_line(table);
        transfer("    ", s.sig_name, "<-", table, s.sig_name);
    }
    for (int i = 0; i < nSigs; i++) {
        const SigDef &s = Signal[i];
        if (is_bus(s) || s.type != VPIN_VALID) continue;
        table_line(table);
        std::string internal = std::string("v_") + s.sig_name;
        transfer("    ", internal.c_str(), "<-", table, s.sig_name);
    }
}

// Outputs are compared with the table, while their valid is 1.
void compare_outputs(const char *table) {
    for (int i = 0; i < nSigs; i++) {
        const SigDef &s = Signal[i];
        if (s.type != VPIN_OUTPUT) continue;
        table_line(table);
        if (s.valid == 0) {
            transfer("    ", s.sig_name, "->", table, s.sig_name);
        } else {
            out_fmt(StdOut, "    if ( \"v_%s\" = 1 ) then \n    begin\n", s.val_sig_name);
            transfer("      ", s.sig_name, "->", table, s.sig_name);
            out_str(StdOut, "    end;\n");
        }
    }
}

// A bidirectional pin is compared while the device drives it and loaded
// while the tester does.
void transfer_bidirs(const char *table) {
    for (int i = 0; i < nSigs; i++) {
        const SigDef &s = Signal[i];
        if (s.type != VPIN_BIDIR) continue;
        table_line(table);
        if (s.valid == 0)
            out_fmt(StdOut, "    if ( \"%s\" = %d ) then \n", s.en_sig_name, s.polarity);
        else
            out_fmt(StdOut, "    if ( \"%s\" = %d AND \"v_%s\" = 1 ) then \n", s.en_sig_name,
                    s.polarity, s.val_sig_name);
        out_str(StdOut, "    begin\n");
        transfer("      ", s.sig_name, "->", table, s.sig_name);
        out_str(StdOut, "    end\n");
        out_fmt(StdOut, "    else if ( \"%s\" = %d ) then \n", s.en_sig_name, 1 - s.polarity);
        out_str(StdOut, "    begin\n");
        transfer("      ", s.sig_name, "<-", table, s.sig_name);
        out_str(StdOut, "    end;\n");
    }
}

void write_test_block(const char *table) {
    heading("Read Table Values");
    out_str(StdOut, "BLOCK  doTest;\nVARIABLE i;\n");
    out_fmt(StdOut, "  for i := 1 upto %lld do begin\n", Row.rows);
    read_inputs(table);
    compare_outputs(table);
    transfer_bidirs(table);
    out_str(StdOut, "  end;\nBLOCKEND;\n\n");
}

void write_main() {
    out_str(StdOut, "MAIN\n");
    for (int k = 0; k < nClocks; k++)
        out_fmt(StdOut, "  \"%s\" <- RTZON;\n", Clock[k].sig_name);
    out_str(StdOut, "  doTest;\nMAINEND;\n");
}

} // namespace

void check_program_times() {
    program_times();
}

void write_program(const char *prog, const char *table) {
    Times t = program_times();
    write_constants(prog, t);
    write_pins();
    write_test_block(table);
    write_main();
}

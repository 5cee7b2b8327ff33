// The module writer of vecdrive: the Verilog module `driver`, written on
// standard output from the finished tables once the parse is over.
#include <cstdio>

#include "vecdrive.h"

namespace {

bool is_bus(const SigDef &s) {
    return s.hex_dig != 0;
}

// Bits a signal owns in the memory word: one hexadecimal digit per 4 bits.
long long slot_width(const SigDef &s) {
    return is_bus(s) ? 4LL * s.hex_dig : 4LL;
}

void section_head(const char *title) {
    out_str(StdOut, "  //\n");
    out_str(StdOut, title);
    out_str(StdOut, "  //\n");
}

// A phase time scaled by the single-precision ClkScale: the product formed
// in double and truncated, clamped to the int range.
int scaled_phase_time(int time) {
    return trunc_int(time * static_cast<double>(ClkScale));
}

void write_ports() {
    out_str(StdOut, "module driver(");
    for (int i = 0; i < nSigs; i++)
        if (Signal[i].type != VDRV_VALID) out_fmt(StdOut, "%s, ", Signal[i].sig_name);
    for (int c = 0; c < nClocks - 1; c++)
        out_fmt(StdOut, "%s, ", Clock[c].sig_name);
    out_fmt(StdOut, "%s", Clock[nClocks - 1].sig_name);
    out_str(StdOut, ");\n");
}

// One declaration line: "  input\t[7:0]\td;" for a bus, "  input\t\ta;" for
// a single bit.
void declare(const char *kind, const SigDef &s, const char *suffix) {
    if (is_bus(s))
        out_fmt(StdOut, "  %s\t[%d:%d]\t%s%s;\n", kind, s.msb, s.lsb, s.sig_name, suffix);
    else
        out_fmt(StdOut, "  %s\t\t%s%s;\n", kind, s.sig_name, suffix);
}

// The signals of one kind, last declared first: a port declaration, then a
// register when the driver holds the value (reg_suffix names it).
void declare_all(SignalNodeType type, const char *port, const char *reg_suffix) {
    for (int i = nSigs - 1; i >= 0; i--) {
        const SigDef &s = Signal[i];
        if (s.type != type) continue;
        if (port != nullptr) declare(port, s, "");
        if (reg_suffix != nullptr) declare("reg", s, reg_suffix);
    }
}

void write_declarations() {
    // The device's outputs are the driver's inputs and the other way round.
    section_head("  //  Inputs\n");
    declare_all(VDRV_OUTPUT, "input", nullptr);

    section_head("  //  Outputs\n");
    for (int c = 0; c < nClocks; c++) {
        out_fmt(StdOut, "  output\t\t%s;\n", Clock[c].sig_name);
        out_fmt(StdOut, "  reg\t\t%s;\n", Clock[c].sig_name);
    }
    declare_all(VDRV_INPUT, "output", "");

    section_head("  //  Inputs/Outputs\n");
    declare_all(VDRV_BIDIR, "inout", "_t");

    section_head("  //  Valids\n");
    declare_all(VDRV_VALID, nullptr, "");

    section_head("  //  Internal Variables\n");
    out_str(StdOut, "  integer\t\tfp;\n"
                    "  integer\t\tdrv_adrs;\n"
                    "  integer\t\tdrv_errors;\n"
                    "  integer\t\tread_value;\n"
                    "  reg\t[1:256*8]\tfilename;\n");
    out_fmt(StdOut, "  reg\t[%d:0]\t\tmem_word;\n", wrap_int(MemWidth - 1LL));
    out_fmt(StdOut, "  reg\t[%d:0]\t\tmem_word_nb;\n", wrap_int(MemWidth - 1LL));
    out_str(StdOut, "  event\t\tEndVectors;\n\n");
}

// The driver releases a bidirectional line while the device drives it.
void write_assigns() {
    section_head("  //  Assign bidirectional outputs\n");
    for (int i = nSigs - 1; i >= 0; i--) {
        const SigDef &s = Signal[i];
        if (s.type != VDRV_BIDIR) continue;
        if (is_bus(s))
            out_fmt(StdOut, "  assign %s[%d:%d] = %s === %d ? %d'bz : %s_t[%d:%d];\n", s.sig_name,
                    s.msb, s.lsb, s.en_sig_name, s.polarity, s.size, s.sig_name, s.msb, s.lsb);
        else
            out_fmt(StdOut, "  assign %s = %s ? 'bz : %s_t;\n", s.sig_name, s.en_sig_name,
                    s.sig_name);
    }
}

void write_loader() {
    section_head("  //  Load Vector File\n");
    out_str(StdOut, "  initial\n"
                    "  begin\n"
                    "  if ($getstr$plusarg(\"mem=\", filename) == 1)\n"
                    "    begin\n"
                    "      fp = $open_mem_file(filename);\n"
                    "      if (fp == 0)\n"
                    "      begin\n"
                    "        $write(\"Cannot open memory file\\n\");\n"
                    "      end\n"
                    "    end\n"
                    "  end\n"
                    "  initial drv_adrs = 0;\n"
                    "  initial drv_errors = 0;\n");
}

void write_clocks() {
    section_head("  //  Generate Clock\n");
    for (int c = 0; c < nClocks; c++) {
        const ClockDef &k = Clock[c];
        out_str(StdOut, "  always\n  begin\n");
        for (int j = 0; j < k.phases; j++) {
            out_fmt(StdOut, "    %s = %d;\n", k.sig_name, k.val[j]);
            out_fmt(StdOut, "    #%d;\n", scaled_phase_time(k.time[j]));
        }
        out_str(StdOut, "  end\n");
    }
}

// Inputs, valid registers and the driven side of bidirectional lines take
// their bits from the word just read.
void write_apply() {
    long long bit_pos = 0;
    for (int i = nSigs - 1; i >= 0; i--) {
        const SigDef &s = Signal[i];
        if (s.type != VDRV_OUTPUT) {
            const char *suffix = s.type == VDRV_BIDIR ? "_t" : "";
            int low = wrap_int(bit_pos);
            if (is_bus(s))
                out_fmt(StdOut, "    %s%s[%d:%d] <= mem_word[%d:%d];\n", s.sig_name, suffix, s.msb,
                        s.lsb, wrap_int(bit_pos + s.size - 1), low);
            else
                out_fmt(StdOut, "    %s%s <= mem_word[%d];\n", s.sig_name, suffix, low);
        }
        bit_pos += slot_width(s);
    }
}

// The compare of one output or bidirectional signal against its bits
// [high:low] of the previous word.  The condition is the mismatch, and
// while a bidirectional line is driven by the device its enable, and with a
// valid signal that valid.  The report of a plain single-bit output is
// spaced a little differently from the others: simulation logs are
// compared against it.
void write_compare(const SigDef &s, int high, int low) {
    const bool bidir = s.type == VDRV_BIDIR;
    const bool bus = is_bus(s);
    char ref[NameLen + 32];
    char word[48];
    if (bus) {
        snprintf(ref, sizeof ref, "%s[%d:%d]", s.sig_name, s.msb, s.lsb);
        snprintf(word, sizeof word, "mem_word_nb[%d:%d]", high, low);
    } else {
        snprintf(ref, sizeof ref, "%s", s.sig_name);
        snprintf(word, sizeof word, "mem_word_nb[%d]", low);
    }
    if (!bidir && !s.valid) {
        out_fmt(StdOut, "      if(%s !== %s)\n", ref, word);
    } else {
        out_fmt(StdOut, "      if((%s !== %s)", ref, word);
        if (bidir) out_fmt(StdOut, " && (%s === %d)", s.en_sig_name, s.polarity);
        if (s.valid) out_fmt(StdOut, " && (%s === 1)", s.val_sig_name);
        out_str(StdOut, ")\n");
    }
    out_str(StdOut, "      begin\n");
    const bool plain_bit = !bus && !bidir && !s.valid;
    out_fmt(StdOut,
            "          $write(\"Time %%d, Vector %%d:%sCompare of %s failed: "
            "is->%%x  %%x<-expected\\n\",%s$time, drv_adrs, %s, %s);\n",
            plain_bit ? "  " : " ", ref, bus ? "  " : " ", ref, word);
    out_str(StdOut, plain_bit ? "          drv_errors = drv_errors +1;\n"
                              : "          drv_errors = drv_errors + 1;\n");
    out_str(StdOut, "      end\n");
}

// Outputs, and bidirectional lines while the device drives them, are
// compared against the word read at the previous edge (mem_word_nb).  The
// first edge has no previous word: the compares wait for the second.
void write_compares() {
    out_str(StdOut, "    if (drv_adrs > 0)\n"
                    "    begin\n");
    long long bit_pos = 0;
    for (int i = nSigs - 1; i >= 0; i--) {
        const SigDef &s = Signal[i];
        if (s.type == VDRV_OUTPUT || s.type == VDRV_BIDIR)
            write_compare(s, wrap_int(bit_pos + s.size - 1), wrap_int(bit_pos));
        bit_pos += slot_width(s);
    }
    out_str(StdOut, "    end\n");
}

void write_run_test() {
    section_head("  //  Run Test\n");
    out_fmt(StdOut, "  always @(posedge %s)\n", Clock[0].sig_name);
    out_str(StdOut, "  begin\n"
                    "    read_value = $read_mem_file(fp, mem_word);\n"
                    "    mem_word_nb <= mem_word;\n"
                    "    //\n"
                    "    //  Apply Vectors\n"
                    "    //\n");
    write_apply();
    out_str(StdOut, "    //\n"
                    "    //  Compare Outputs\n"
                    "    //\n");
    write_compares();
    out_str(StdOut, "    drv_adrs = drv_adrs + 1;\n"
                    "    if (read_value == -1)\n"
                    "    begin\n"
                    "      $write(\"number of errors: %d\\n\", drv_errors);\n"
                    "      if(drv_errors > 0)\n"
                    "        $write(\"ERROR IN SIMULATION\\n\");\n"
                    "      -> EndVectors;\n"
                    "    end\n"
                    "  end\n"
                    "endmodule\n");
}

} // namespace

// The whole module text, from the finished tables; needs at least one clock.
void write_module(const char *prog) {
    out_fmt(StdOut, "//\n//  This module created by %s.\n//\n", prog);
    write_ports();
    write_declarations();
    write_assigns();
    write_loader();
    write_clocks();
    write_run_test();
}

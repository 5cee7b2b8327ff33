// The module writer of vecdrive: the Verilog module `driver`, written on
// standard output from the finished tables once the parse is over.
#include <algorithm>
#include <cstdio>
#include <string>

#include "vecdrive.h"

namespace {

bool is_bus(const SigDef &s) {
    return s.hex_dig != 0;
}

// Bits a signal owns in the memory word: one hexadecimal digit per 4 bits.
long long slot_width(const SigDef &s) {
    return is_bus(s) ? 4LL * s.hex_dig : 4LL;
}

// The memory-file line of a row, as the portable module checks it: the
// fields in declaration order, each as many digits as its slot holds and an
// underscore, then the newline.
// The memory word is MemWidth bits wide (a clock line counts 4 bits in it
// too): its lowest digits are those of a line.
struct MemLayout {
    long long digits;      // hexadecimal digits of a line
    long long line_chars;  // characters of a line, newline included
    long long word_digits; // digits of the memory word, at least those of a line
};

MemLayout mem_layout() {
    MemLayout m{0, 1, 0};
    for (int i = 0; i < nSigs; i++) {
        m.digits += slot_width(Signal[i]) / 4;
        m.line_chars += slot_width(Signal[i]) / 4 + 1;
    }
    m.word_digits = std::max<long long>(MemWidth / 4, m.digits);
    return m;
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

void write_declarations(bool portable) {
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
                    "  integer\t\tread_value;\n");
    out_str(StdOut, portable ? "  reg\t[256*8:1]\tfilename;\n" : "  reg\t[1:256*8]\tfilename;\n");
    out_fmt(StdOut, "  reg\t[%d:0]\t\tmem_word;\n", wrap_int(MemWidth - 1LL));
    out_fmt(StdOut, "  reg\t[%d:0]\t\tmem_word_nb;\n", wrap_int(MemWidth - 1LL));
    if (portable) {
        const MemLayout m = mem_layout();
        out_fmt(StdOut, "  reg\t[%lld*8:1]\tmem_line;\n", m.line_chars);
        out_fmt(StdOut, "  reg\t[%lld*8:1]\tmem_digits;\n", m.word_digits);
        out_str(StdOut, "  integer\t\tmem_line_num;\n");
    }
    out_str(StdOut, "  event\t\tEndVectors;\n\n");
}

// The driver releases a bidirectional line while the device drives it.
void write_assigns(bool portable) {
    section_head("  //  Assign bidirectional outputs\n");
    for (int i = nSigs - 1; i >= 0; i--) {
        const SigDef &s = Signal[i];
        if (s.type != VDRV_BIDIR) continue;
        if (is_bus(s))
            out_fmt(StdOut, "  assign %s[%d:%d] = %s === %d ? %d'bz : %s_t[%d:%d];\n", s.sig_name,
                    s.msb, s.lsb, s.en_sig_name, s.polarity, s.size, s.sig_name, s.msb, s.lsb);
        else
            out_fmt(StdOut, "  assign %s = %s ? %sbz : %s_t;\n", s.sig_name, s.en_sig_name,
                    portable ? "1'" : "'", s.sig_name);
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

// The portable loader: the name from +mem=, the file opened for reading.
// Without a usable file nothing can be checked: the run ends with a failure.
void write_portable_loader() {
    section_head("  //  Load Vector File\n");
    out_str(StdOut, "  initial\n"
                    "  begin\n"
                    "  if ($value$plusargs(\"mem=%s\", filename) == 1)\n"
                    "    begin\n"
                    "      fp = $fopen(filename, \"r\");\n"
                    "      if (fp == 0)\n"
                    "      begin\n"
                    "        $write(\"ERROR: cannot open memory file %0s\\n\", filename);\n"
                    "        $fatal(1, \"no vectors to check\");\n"
                    "      end\n"
                    "    end\n"
                    "  else\n"
                    "    begin\n"
                    "      $write(\"ERROR: no memory file: name it with +mem=<file>\\n\");\n"
                    "      $fatal(1, \"no vectors to check\");\n"
                    "    end\n"
                    "  end\n"
                    "  initial drv_adrs = 0;\n"
                    "  initial drv_errors = 0;\n"
                    "  initial mem_line_num = 0;\n");
}

// One memory-file line into mem_word; read_value becomes -1 after the last.
// A line is taken only when it is exactly the text of the word it gives:
// every digit position holds a hexadecimal digit (the bytes at those
// positions are at least 0x20 and, with 0x20 added, the lower-case digit
// that %h writes back), every separator an underscore, a newline at the end
// (the last line may lack it).  Anything else ends the run; only then does
// a loop over the characters find out which fault it was (the zero bytes
// above a short line are no characters of it).
void write_line_reader() {
    const MemLayout m = mem_layout();
    const long long chars = m.line_chars;
    section_head("  //  Read Vector File\n");
    out_str(StdOut, "  task read_mem_line;\n"
                    "    integer i;\n"
                    "    reg bad_char;\n"
                    "  begin\n"
                    "    mem_line = 0;\n"
                    "    read_value = $fgets(mem_line, fp);\n");
    out_fmt(StdOut, "    if (read_value == %lld && $feof(fp) != 0)\n", chars - 1);
    out_fmt(StdOut, "      mem_line = {mem_line[%lld*8:1], 8'h0a};\n", chars - 1);
    out_str(StdOut,
            "    if (read_value == 0)\n"
            "    begin\n"
            "      if (mem_line_num == 0)\n"
            "      begin\n"
            "        $write(\"ERROR: %0s: an empty memory file holds no vectors to check\\n\", "
            "filename);\n"
            "        $fatal(1, \"no vectors to check\");\n"
            "      end\n"
            "      read_value = -1;\n"
            "    end\n"
            "    else\n"
            "    begin\n"
            "      mem_line_num = mem_line_num + 1;\n"
            "      read_value = $sscanf(mem_line, \"%h\", mem_word);\n"
            "      $sformat(mem_digits, \"%h\", mem_word);\n");
    // 0x20 at each digit position of the line, 0 at the underscores and the
    // newline.
    std::string mask;
    std::string text = "{";
    long long digit = 0;
    for (int i = 0; i < nSigs; i++) {
        const long long n = slot_width(Signal[i]) / 4;
        for (long long k = 0; k < n; k++)
            mask += "20";
        mask += "00";
        char slice[64];
        const long long rest = m.digits - digit; // digits from this field to the line's end
        snprintf(slice, sizeof slice, "mem_digits[%lld:%lld], \"_\", ", rest * 8,
                 (rest - n) * 8 + 1);
        text += slice;
        digit += n;
    }
    mask += "00";
    text += "8'h0a}";
    out_fmt(StdOut,
            "      if ((^mem_word === 1'bx) ||\n"
            "          (((mem_line | (mem_line >> 1) | (mem_line >> 2)) & %lld'h%s) !== "
            "%lld'h%s) ||\n"
            "          ((mem_line | %lld'h%s) !== %s))\n",
            chars * 8, mask.c_str(), chars * 8, mask.c_str(), chars * 8, mask.c_str(),
            text.c_str());
    out_str(StdOut, "      begin\n"
                    "        bad_char = 0;\n");
    out_fmt(StdOut, "        for (i = %lld; i > 1; i = i - 1)\n", chars);
    out_str(StdOut,
            "          if (!((mem_line[i*8 -: 8] >= \"0\" && mem_line[i*8 -: 8] <= \"9\") ||\n"
            "                ((mem_line[i*8 -: 8] | 8'h20) >= \"a\" && (mem_line[i*8 -: 8] | "
            "8'h20) <= \"f\") ||\n"
            "                mem_line[i*8 -: 8] == \"_\" || mem_line[i*8 -: 8] == 8'h00))\n"
            "            bad_char = 1;\n"
            "        if (bad_char == 1)\n"
            "          $write(\"ERROR: %0s line %0d: a character that is not a hexadecimal "
            "digit\\n\", filename, mem_line_num);\n"
            "        else\n");
    std::string digits;
    for (int i = 0; i < nSigs; i++) {
        char d[24];
        snprintf(d, sizeof d, " %lld", slot_width(Signal[i]) / 4);
        digits += d;
    }
    out_fmt(StdOut,
            "          $write(\"ERROR: %%0s line %%0d: not the layout of the memory file: %d "
            "fields of%s digits, each followed by _\\n\", filename, mem_line_num);\n",
            nSigs, digits.c_str());
    out_str(StdOut, "        $fatal(1, \"no vectors to check\");\n"
                    "      end\n"
                    "    end\n"
                    "  end\n"
                    "  endtask\n");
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

void write_run_test(bool portable) {
    section_head("  //  Run Test\n");
    out_fmt(StdOut, "  always @(posedge %s)\n", Clock[0].sig_name);
    out_str(StdOut, "  begin\n");
    out_str(StdOut,
            portable ? "    read_mem_line;\n" : "    read_value = $read_mem_file(fp, mem_word);\n");
    out_str(StdOut, "    mem_word_nb <= mem_word;\n"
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
// The portable form reads the memory file with the standard file tasks
// instead of the plug-in's functions.
void write_module(const char *prog, bool portable) {
    out_fmt(StdOut, "//\n//  This module created by %s.\n//\n", prog);
    write_ports();
    write_declarations(portable);
    write_assigns(portable);
    if (portable) {
        write_portable_loader();
        write_line_reader();
    } else {
        write_loader();
    }
    write_clocks();
    write_run_test(portable);
}

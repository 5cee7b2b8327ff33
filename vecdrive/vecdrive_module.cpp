// The module writer of vecdrive: the Verilog module `driver`, written on
// standard output from the finished tables once the parse is over.
#include <algorithm>
#include <cstdio>
#include <string>

#include "scale.h"
#include "vecdrive.h"

namespace {

bool is_bus(const SigDef &s) {
    return s.hex_dig != 0;
}

// Bits a signal owns in the memory word: one hexadecimal digit per 4 bits.
long long slot_width(const SigDef &s) {
    return is_bus(s) ? 4LL * s.hex_dig : 4LL;
}

// The memory-file line of a row, as the portable module reads it: the
// fields in declaration order, each as many digits as its slot holds and an
// underscore, then the newline.
long long line_chars() {
    long long chars = 1;
    for (int i = 0; i < nSigs; i++)
        chars += slot_width(Signal[i]) / 4 + 1;
    return chars;
}

// The digits of each field in declaration order, separated by blanks
// ("1 2 1"): the layout that either form holds every memory-file line to.
std::string field_digits() {
    std::string digits;
    for (int i = 0; i < nSigs; i++) {
        char d[24];
        snprintf(d, sizeof d, i == 0 ? "%lld" : " %lld", slot_width(Signal[i]) / 4);
        digits += d;
    }
    return digits;
}

// The longest +mem= path that either form takes: the system's path limit
// (PATH_MAX of Linux).  The portable form reads the name into a register
// one character wider, so that a longer one shows in its top byte and is
// refused rather than cut to its last characters, which might name another
// file.  Verilator takes the name into a string instead: its $fopen copies
// a packed name into a buffer of 256 characters, and its $write shows no
// value wider than 8192 bits.
const int kPathChars = 4096;

// The bytes of the portable module's line register: a line and one more,
// the room for a CR before its newline (a file saved with CR LF line ends).
long long line_room() {
    return line_chars() + 1;
}

// A constant as wide as the line register, one byte per character: `digit`
// at each digit position, `sep` at each underscore, `end` at the newline,
// and 0 in the byte above the line.
std::string line_bytes(const char *digit, const char *sep, const char *end) {
    std::string text = "00";
    for (int i = 0; i < nSigs; i++) {
        for (long long k = slot_width(Signal[i]) / 4; k > 0; k--)
            text += digit;
        text += sep;
    }
    text += end;
    return text;
}

// The registers of the portable line reader, and the constants it holds a
// line against, as wires: a simulator loads a wire as cheaply as a register
// (Icarus builds a wide literal anew at every use) and can fold it as a
// literal (Verilator).  mem_word holds a line's digit values a byte per
// character, each value in both halves of its byte (see write_line_reader).
void write_line_registers() {
    const long long room = line_room();
    out_fmt(StdOut, "  reg\t[%lld*8:1]\tmem_line;\n", room);
    out_fmt(StdOut, "  reg\t[%lld:0]\t\tmem_word;\n", room * 8 - 1);
    out_fmt(StdOut, "  reg\t[%lld:0]\t\tmem_word_nb;\n", room * 8 - 1);
    struct Constant {
        const char *name, *digit, *sep, *end;
    };
    static const Constant constants[] = {
        {"mem_low4", "0f", "00", "00"},  // the low 4 bits of a digit
        {"mem_bit0", "01", "00", "00"},  // bit 0 of a digit
        {"mem_six", "06", "00", "00"},   // 6, which carries into bit 4 from 10 up
        {"mem_case", "20", "00", "00"},  // the bit that makes a letter lower case
        {"mem_zeros", "30", "5f", "0a"}, // the text of a line of 0 digits
    };
    for (const Constant &c : constants)
        out_fmt(StdOut, "  wire\t[%lld*8:1]\t%s = %lld'h%s;\n", room, c.name, room * 8,
                line_bytes(c.digit, c.sep, c.end).c_str());
}

void section_head(const char *title) {
    out_str(StdOut, "  //\n");
    out_str(StdOut, title);
    out_str(StdOut, "  //\n");
}

// A phase time scaled by the single-precision ClkScale: the product formed
// in double and truncated.  Every scaled time has been found to fit an int
// before the module is written (check_scaled_clock_times).
int scaled_phase_time(int time) {
    int scaled = 0;
    scaled_time_double(ClkScale, time, &scaled);
    return scaled;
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
    if (portable)
        out_fmt(StdOut,
                "`ifdef VERILATOR\n"
                "  string\t\tfilename;\n"
                "`else\n"
                "  reg\t[%d*8:1]\tfilename;\n"
                "`endif\n",
                kPathChars + 1);
    else
        out_fmt(StdOut, "  reg\t[1:%d*8]\tfilename;\n", kPathChars);
    if (portable) {
        write_line_registers();
    } else {
        out_fmt(StdOut, "  reg\t[%d:0]\t\tmem_word;\n", wrap_int(MemWidth - 1LL));
        out_fmt(StdOut, "  reg\t[%d:0]\t\tmem_word_nb;\n", wrap_int(MemWidth - 1LL));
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

// The plug-in's loader: the name from +mem=, the file opened with the
// layout of its lines, which the plug-in holds every line to.
void write_loader() {
    section_head("  //  Load Vector File\n");
    out_str(StdOut, "  initial\n"
                    "  begin\n"
                    "  if ($getstr$plusarg(\"mem=\", filename) == 1)\n"
                    "    begin\n");
    out_fmt(StdOut, "      fp = $open_mem_file(filename, \"%s\");\n", field_digits().c_str());
    out_str(StdOut, "      if (fp == 0)\n"
                    "      begin\n"
                    "        $write(\"Cannot open memory file\\n\");\n"
                    "      end\n"
                    "    end\n"
                    "  end\n"
                    "  initial drv_adrs = 0;\n"
                    "  initial drv_errors = 0;\n");
}

// The task that writes the memory file's name in a message of the portable
// module: in pieces of 1024 characters from the register (the top byte,
// left out, is 0 in every name that was taken), whole from Verilator's
// string.
void write_name_task() {
    static_assert(kPathChars == 4096, "the pieces cover the name register");
    out_str(StdOut, "  task write_mem_name;\n"
                    "  begin\n"
                    "`ifdef VERILATOR\n"
                    "    $write(\"%0s\", filename);\n"
                    "`else\n"
                    "    $write(\"%0s%0s%0s%0s\", filename[4096*8:3072*8+1], "
                    "filename[3072*8:2048*8+1],\n"
                    "           filename[2048*8:1024*8+1], filename[1024*8:1]);\n"
                    "`endif\n"
                    "  end\n"
                    "  endtask\n");
}

// The portable loader: the name from +mem=, the file opened for reading.
// Without a usable file nothing can be checked: the run ends with a failure.
// A name longer than kPathChars is refused: the register would hold only
// its last characters.
void write_portable_loader() {
    section_head("  //  Load Vector File\n");
    write_name_task();
    out_str(StdOut, "  initial\n"
                    "  begin\n"
                    "  if ($value$plusargs(\"mem=%s\", filename) == 1)\n"
                    "    begin\n");
    out_fmt(StdOut,
            "`ifdef VERILATOR\n"
            "      if (filename.len() > %d)\n"
            "`else\n"
            "      if (filename[%d*8 -: 8] != 8'h00)\n"
            "`endif\n",
            kPathChars, kPathChars + 1);
    out_str(StdOut, "      begin\n");
    out_fmt(StdOut, "        $write(\"ERROR: the +mem= path is longer than %d characters\\n\");\n",
            kPathChars);
    out_str(StdOut, "        $fatal(1, \"no vectors to check\");\n"
                    "      end\n"
                    "      fp = $fopen(filename, \"r\");\n"
                    "      if (fp == 0)\n"
                    "      begin\n"
                    "        $write(\"ERROR: cannot open memory file \");\n"
                    "        write_mem_name;\n"
                    "        $write(\"\\n\");\n"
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
                    "  initial drv_errors = 0;\n");
}

// The end of the memory file, or a line of another length than the layout's
// (read_value characters read): an empty file ends the run, the end of the
// file ends the vectors (read_value -1), and a last line without its
// newline gets one.  A line of any other length is left to the check.
// Nothing read from the first line may also be a folder, which opens for
// reading on some systems and then reads as empty: the name with "/."
// added opens only for a folder.
void write_end_of_file() {
    const long long chars = line_chars();
    section_head("  //  Read Vector File\n");
    out_str(StdOut, "  task end_of_mem_file;\n"
                    "    integer folder;\n"
                    "  begin\n"
                    "    if (read_value == 0)\n"
                    "    begin\n"
                    "      if (drv_adrs == 0)\n"
                    "      begin\n"
                    "        folder = $fopen({filename, \"/.\"}, \"r\");\n"
                    "        $write(\"ERROR: \");\n"
                    "        write_mem_name;\n"
                    "        if (folder != 0)\n"
                    "        begin\n"
                    "          $fclose(folder);\n"
                    "          $write(\": a folder, not a memory file\\n\");\n"
                    "        end\n"
                    "        else\n"
                    "          $write(\": an empty memory file holds no vectors to check\\n\");\n"
                    "        $fatal(1, \"no vectors to check\");\n"
                    "      end\n"
                    "      read_value = -1;\n"
                    "    end\n");
    // A line of no fields is its newline alone: nothing to add it to.
    if (chars > 1) {
        out_fmt(StdOut, "    else if (read_value == %lld && $feof(fp) != 0)\n", chars - 1);
        out_fmt(StdOut, "      mem_line = {8'h00, mem_line[%lld*8:1], 8'h0a};\n", chars - 1);
    }
    out_str(StdOut, "  end\n"
                    "  endtask\n");
}

// One memory-file line into mem_word, at each rising edge: one $fgets, then
// plain expressions on the whole line, a byte per character, so that a
// simulator runs a few wide operations and no loop.  A character c at a
// digit position gives the value v = (c & 15) + 9 * c[6] ('0'-'9' 0-9,
// 'a'-'f' and 'A'-'F' 10-15); times 17, the line holds v in both halves of
// the character's byte, so the two digits of a byte of a field lie side by
// side across two bytes (see field_bits).  The line is taken only when its
// values written back as digits ('0' + v, 'a' - 10 + v) are the line
// itself, upper-case letters taken as lower case, with an underscore after
// every field and the newline at the end: no other character survives that
// round trip, and where one stands the bytes below it are whole digits, so
// no carry reaches it.  read_value becomes -1 after the last line.  A CR
// before the newline is part of the line end: the line moves down over it.
void write_line_reader() {
    const long long chars = line_chars();
    const long long room = line_room();
    out_str(StdOut, "    read_value = $fgets(mem_line, fp);\n"
                    "    if (read_value > 1 && mem_line[16:1] == 16'h0d0a)\n"
                    "    begin\n");
    if (room > 2)
        out_fmt(StdOut, "      mem_line = {8'h00, mem_line[%lld*8:17], 8'h0a};\n", room);
    else
        out_str(StdOut, "      mem_line = 16'h000a;\n");
    out_str(StdOut, "      read_value = read_value - 1;\n"
                    "    end\n");
    out_fmt(StdOut, "    if (read_value != %lld)\n", chars);
    out_str(StdOut,
            "      end_of_mem_file;\n"
            "    if (read_value != -1)\n"
            "    begin\n"
            "      mem_word = ((mem_line & mem_low4) + ((mem_line >> 6) & mem_bit0) * 9) * 17;\n"
            "      if ((mem_line | ((mem_line >> 1) & mem_case)) !==\n"
            "          ((mem_word & mem_low4) + mem_zeros +\n"
            "           (((((mem_word & mem_low4) + mem_six) >> 4) & mem_bit0) * 39)))\n"
            "        bad_mem_line;\n"
            "    end\n");
}

// The end of a run on a line that the reader refused: a loop over the
// characters finds out which fault it was (the zero bytes above a short
// line are no characters of it, and a newline can only be its end).
void write_bad_line_report() {
    out_str(StdOut, "  task bad_mem_line;\n"
                    "    integer i;\n"
                    "    reg bad_char;\n"
                    "  begin\n"
                    "    bad_char = 0;\n");
    out_fmt(StdOut, "    for (i = %lld; i > 0; i = i - 1)\n", line_room());
    out_str(StdOut, "      if (!((mem_line[i*8 -: 8] >= \"0\" && mem_line[i*8 -: 8] <= \"9\") ||\n"
                    "            ((mem_line[i*8 -: 8] | 8'h20) >= \"a\" && (mem_line[i*8 -: 8] | "
                    "8'h20) <= \"f\") ||\n"
                    "            mem_line[i*8 -: 8] == \"_\" || mem_line[i*8 -: 8] == 8'h0a ||\n"
                    "            mem_line[i*8 -: 8] == 8'h00))\n"
                    "        bad_char = 1;\n"
                    "    $write(\"ERROR: \");\n"
                    "    write_mem_name;\n"
                    "    if (bad_char == 1)\n"
                    "      $write(\" line %0d: a character that is not a hexadecimal digit\\n\",\n"
                    "             drv_adrs + 1);\n"
                    "    else\n");
    std::string digits;
    if (nSigs > 0) digits.append(" ").append(field_digits());
    out_fmt(StdOut,
            "      $write(\" line %%0d: not the layout of the memory file: %d fields of%s digits, "
            "each followed by _\\n\",\n"
            "             drv_adrs + 1);\n",
            nSigs, digits.c_str());
    out_str(StdOut, "    $fatal(1, \"no vectors to check\");\n"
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

// Where a signal's field lies in the memory word, for a pass over the
// signals from the last declared: its lowest bit in the plug-in's word, and
// in the portable one (a byte per character of the line, byte 0 the
// newline) the byte of its last digit.
struct FieldPos {
    long long bit_pos = 0;
    long long byte_low = 2;
};

void advance(FieldPos &pos, const SigDef &s) {
    pos.bit_pos += slot_width(s);
    pos.byte_low += slot_width(s) / 4 + 1;
}

// The bits of a signal's field in `word` (mem_word or mem_word_nb) as a
// Verilog expression: word[H:L] for a bus and word[L] for a single bit in
// the plug-in's word.  In the portable word the value of digit j (0 the
// last) stands in the high half of its byte and the low half of the byte
// above, so bits 8 * j + 4 up take digits j and j + 1 at once: a field is
// one part-select for up to two digits, else a concatenation of one per
// two digits.
std::string field_bits(const char *word, const SigDef &s, const FieldPos &pos, bool portable) {
    char text[96];
    if (!portable) {
        const int low = wrap_int(pos.bit_pos);
        if (is_bus(s))
            snprintf(text, sizeof text, "%s[%d:%d]", word, wrap_int(pos.bit_pos + s.size - 1), low);
        else
            snprintf(text, sizeof text, "%s[%d]", word, low);
        return text;
    }
    const long long size = is_bus(s) ? s.size : 1;
    const long long digits = slot_width(s) / 4;
    if (size == 1 || size < 1 || digits < 1) {
        const long long low = pos.byte_low * 8 + 4;
        if (size == 1)
            snprintf(text, sizeof text, "%s[%lld]", word, low);
        else
            snprintf(text, sizeof text, "%s[%lld:%lld]", word, low + size - 1, low);
        return text;
    }
    std::string pieces;
    int count = 0;
    for (long long j = 0; 4 * j < size && j < digits; j += 2, count++) {
        const long long bits = std::min(j + 1 < digits ? 8LL : 4LL, size - 4 * j);
        const long long low = (pos.byte_low + j) * 8 + 4;
        if (bits == 1)
            snprintf(text, sizeof text, "%s[%lld]", word, low);
        else
            snprintf(text, sizeof text, "%s[%lld:%lld]", word, low + bits - 1, low);
        pieces = count == 0 ? std::string(text) : std::string(text) + ", " + pieces;
    }
    return count == 1 ? pieces : "{" + pieces + "}";
}

// Inputs, valid registers and the driven side of bidirectional lines take
// their bits from the word just read.
void write_apply(bool portable) {
    FieldPos pos;
    for (int i = nSigs - 1; i >= 0; i--) {
        const SigDef &s = Signal[i];
        if (s.type != VDRV_OUTPUT) {
            const char *suffix = s.type == VDRV_BIDIR ? "_t" : "";
            const std::string bits = field_bits("mem_word", s, pos, portable);
            if (is_bus(s))
                out_fmt(StdOut, "    %s%s[%d:%d] <= %s;\n", s.sig_name, suffix, s.msb, s.lsb,
                        bits.c_str());
            else
                out_fmt(StdOut, "    %s%s <= %s;\n", s.sig_name, suffix, bits.c_str());
        }
        advance(pos, s);
    }
}

// The compare of one output or bidirectional signal against its bits of
// the previous word (`word`).  The condition is the mismatch, and while a
// bidirectional line is driven by the device its enable, and with a valid
// signal that valid.  The report of a plain single-bit output is spaced a
// little differently from the others: simulation logs are compared against
// it.
void write_compare(const SigDef &s, const char *word) {
    const bool bidir = s.type == VDRV_BIDIR;
    const bool bus = is_bus(s);
    char ref[NameLen + 32];
    if (bus)
        snprintf(ref, sizeof ref, "%s[%d:%d]", s.sig_name, s.msb, s.lsb);
    else
        snprintf(ref, sizeof ref, "%s", s.sig_name);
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
void write_compares(bool portable) {
    out_str(StdOut, "    if (drv_adrs > 0)\n"
                    "    begin\n");
    FieldPos pos;
    for (int i = nSigs - 1; i >= 0; i--) {
        const SigDef &s = Signal[i];
        if (s.type == VDRV_OUTPUT || s.type == VDRV_BIDIR)
            write_compare(s, field_bits("mem_word_nb", s, pos, portable).c_str());
        advance(pos, s);
    }
    out_str(StdOut, "    end\n");
}

void write_run_test(bool portable) {
    section_head("  //  Run Test\n");
    out_fmt(StdOut, "  always @(posedge %s)\n", Clock[0].sig_name);
    out_str(StdOut, "  begin\n");
    if (portable)
        write_line_reader();
    else
        out_str(StdOut, "    read_value = $read_mem_file(fp, mem_word);\n");
    out_str(StdOut, "    mem_word_nb <= mem_word;\n"
                    "    //\n"
                    "    //  Apply Vectors\n"
                    "    //\n");
    write_apply(portable);
    out_str(StdOut, "    //\n"
                    "    //  Compare Outputs\n"
                    "    //\n");
    write_compares(portable);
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
        write_end_of_file();
        write_bad_line_report();
    } else {
        write_loader();
    }
    write_clocks();
    write_run_test(portable);
}

// vecstep: the command line and the run.
//
//   vecstep [-o outfile] [-w vcdfile] [-c] [-v] [-e] [-d n] [-p n] [-t x] [-u] [infile]
//
// Options take effect in the order given (-u ends the run there and touches
// no file); -e, wherever it is given, makes an unknown option refuse the
// command line once all are read.  The -o and -w files are opened once the
// whole command line has passed its checks, and put in place only when the run succeeds
// (tabio/cmdline.h).  The script goes to the -o file, else to standard
// error; its waveform to the -w file; the table comes from infile, else
// from standard input.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "cmdline.h"
#include "gnuopts.h"
#include "outfile.h"
#include "strict.h"
#include "vecstep.h"

namespace {

// The first line of the usage text, also shown under a refused command line.
constexpr const char *ShortUsage =
    "Usage: %s [-o <outfile>] [-c] [-v] [-d <#clocks>] [-p <flt_prec>] [-t <#clocks>]  infile\n";

[[noreturn]] void usage(const char *prog) {
    printf(ShortUsage, prog);
    fputs("  -o <outfile> is name of output sim file including extension\n"
          "  -d <#clocks> is number of clocks between number of cycles print (default 20)\n"
          "  -t <#clocks> is number of clocks before allowing testing (based on the frequency "
          "of the vectors)\n"
          "  -p <flt_prec> is number of digits to use for float precision in prints "
          "(default 2)\n"
          "  -c disables echoing of comments from .tab file\n"
          "  -v sample signals the way Verilog does\n",
          stdout);
    if (fflush(stdout) != 0 || ferror(stdout)) {
        perror("standard output");
        exit(1);
    }
    exit(0);
}

// --help: one line per option, as the manual page describes them.
constexpr HelpLine Options[] = {
    {"-o outfile", "write the script to outfile (default: standard error)"},
    {"-w vcdfile", "also write what the script does as a waveform (VCD)"},
    {"-c", "leave the table's comments out of the script"},
    {"-v", "sample the signals the way Verilog does"},
    {"-e", "every fault of the table fails the run (status 1)"},
    {"-d n", "a progress line every n rows (default 20)"},
    {"-p n", "n decimals in the times written (default 2)"},
    {"-t x", "test outputs only from row x on (default 0)"},
    {"-u", "print the usage text and exit"},
    {nullptr, nullptr},
};
constexpr GnuOptions Help = {
    "vecstep",
    "Usage: vecstep [-o outfile] [-w vcdfile] [-c] [-v] [-e] [-d n] [-p n] [-t x]\n"
    "               [-u] [infile]\n",
    "Convert a vector table (infile, else standard input) into a script for a\n"
    "switch-level simulator.\n",
    Options,
    "The table language: man 5 vectab.  Everything else: man vecstep.\n",
    "o:w:d:p:t:",
    false,
};

// An int option's value: a whole decimal number, values beyond int
// saturated (the caller's clamping then applies).
int int_option(char option, const char *value) {
    long v = cmd_int(option, value);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return (int)v;
}

// What -w needs besides the checks of every output file: times that a VCD
// file can count exactly, and a file other than standard error where the
// script goes there (the two would be mixed line by line).
void check_vcd_file(const char *path, bool script_file) {
    if (FloatPrec > MaxVcdPrec)
        fatal(ExitFailure,
              "vecstep: -w %s: -p %d: a VCD file counts times with at most %d decimals\n", path,
              FloatPrec, MaxVcdPrec);
    if (!script_file && same_file_fd(2, path))
        fatal(ExitFailure, "vecstep: -w %s: output file is standard error, where the script goes\n",
              path);
}

constexpr const char *ScriptHead = "####################################################\n"
                                   "#  this file produced by vecstep                   #\n"
                                   "#                                                  #\n"
                                   "#  vecstep written by Tamsk                        #\n"
                                   "#  Orvanta, Inc.                                   #\n"
                                   "#  November  1994                                  #\n"
                                   "####################################################\n"
                                   "\n"
                                   "alias i inputs\n"
                                   "alias c charged\n"
                                   "alias t test\n\n"
                                   "forced high vdd\n"
                                   "forced low vss\n\n";

constexpr const char *OptionLetters = "ucveo:w:d:p:t:";

} // namespace

int main(int argc, char **argv) {
    cmd_gnu_options(argc, argv, Help);
    cmd_start("vecstep");
    script_init();
    if (argc == 1) usage(argv[0]);

    int opt;
    bool script_file = false;       // -o: the script does not go to standard error
    const char *vcd_file = nullptr; // -w
    // -e: faults of the table fail the run, and so does an option that is
    // not one (refused before any option acts).
    const bool strict = cmd_strict_options(argc, argv, OptionLetters, 'e', ShortUsage);
    while ((opt = getopt(argc, argv, OptionLetters)) != -1) {
        switch (opt) {
        case 'o':
            cmd_output('o', optarg, script_open);
            script_file = true;
            break;
        case 'w':
            cmd_output('w', optarg, vcd_open);
            vcd_file = optarg;
            break;
        case 'c':
            EchoComments = 0;
            break;
        case 'v':
            VerilogMode = 1;
            break;
        case 'e': // read by cmd_strict_options
            break;
        case 'd':
            Clocks2Dump = int_option('d', optarg);
            if (Clocks2Dump <= 0) Clocks2Dump = 1;
            break;
        case 'p':
            FloatPrec = int_option('p', optarg);
            if (FloatPrec > MaxFloatPrec)
                fatal(ExitFailure, "vecstep: -p %s: at most %d decimals\n", optarg, MaxFloatPrec);
            // A negative precision is printf's default of 6 decimals: said
            // once here, so that every time written sees a real digit count.
            if (FloatPrec < 0) FloatPrec = 6;
            break;
        case 't': {
            float t = (float)cmd_real('t', optarg);
            Clocks2Test = t < 0.0f ? 0.0f : t;
            break;
        }
        case 'u':
            usage(argv[0]);
        default:
            break; // getopt has written its diagnostic
        }
    }
    const char *table = cmd_table(argc, argv, ShortUsage);
    cmd_check_files(table, false);
    if (vcd_file) check_vcd_file(vcd_file, script_file);
    cmd_open_outputs();
    cmd_open_table(table);

    out_str(Vecfp, ScriptHead);
    front_begin(StepDialect, StepWriter);
    if (strict) strict_begin();
    yyparse();
    if (StepTime != 0.0f) out_step(StepTime);
    vcd_end();
    table_close();
    // A strict run that found faults fails here, before either output is
    // put in place.
    strict_end();
    // Both outputs are written whole before either is put in place.
    out_flush(Vecfp);
    if (VcdOn) {
        out_flush(VcdFp);
        out_close(VcdFp);
    }
    out_close(Vecfp);
    return 0;
}

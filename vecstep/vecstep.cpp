// vecstep: the command line and the run.
//
//   vecstep [-o outfile] [-c] [-v] [-d n] [-p n] [-t x] [-u] [infile]
//
// Options take effect in the order given (-u ends the run there, after
// creating the files of the -o options before it).  The -o file is created
// once the whole command line has passed its checks (tabio/cmdline.h).
// The script goes to the -o file, else to standard error; the table comes
// from infile, else from standard input.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "cmdline.h"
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

// An int option's value: a whole decimal number, values beyond int
// saturated (the caller's clamping then applies).
int int_option(char option, const char *value) {
    long v = cmd_int(option, value);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return (int)v;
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

} // namespace

int main(int argc, char **argv) {
    cmd_start("vecstep");
    script_init();
    if (argc == 1) usage(argv[0]);

    int opt;
    while ((opt = getopt(argc, argv, "ucvo:d:p:t:")) != -1) {
        switch (opt) {
        case 'o':
            cmd_output(optarg);
            break;
        case 'c':
            EchoComments = 0;
            break;
        case 'v':
            VerilogMode = 1;
            break;
        case 'd':
            Clocks2Dump = int_option('d', optarg);
            if (Clocks2Dump <= 0) Clocks2Dump = 1;
            break;
        case 'p':
            FloatPrec = int_option('p', optarg);
            if (FloatPrec > MaxFloatPrec)
                fatal(1, "vecstep: -p %s: at most %d decimals\n", optarg, MaxFloatPrec);
            break;
        case 't': {
            float t = (float)cmd_real('t', optarg);
            Clocks2Test = t < 0.0f ? 0.0f : t;
            break;
        }
        case 'u':
            cmd_open_outputs(script_open);
            usage(argv[0]);
        default:
            break; // getopt has written its diagnostic
        }
    }
    const char *table = cmd_table(argc, argv, ShortUsage);
    cmd_check_files(table, false);
    cmd_open_outputs(script_open);
    cmd_open_table(table);

    out_str(Vecfp, ScriptHead);
    yyparse();
    if (StepTime != 0.0f) out_step(StepTime);
    table_close();
    out_close(Vecfp);
    return 0;
}

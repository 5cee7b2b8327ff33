// vecdrive command line and the run.
//
//   vecdrive [-P] [-e] [-o mem_file] [-s ClkScale] [-u] [infile]
//
// The parser fills the signal and clock tables and writes the memory file
// (-o, else standard error) row by row; once it returns and the memory
// file is in place, the module is written on standard output from the
// finished tables.
#include <cstdlib>
#include <unistd.h>

#include "cmdline.h"
#include "gnuopts.h"
#include "vecdrive.h"

float ClkScale = 1.0f;

namespace {

// -P: the module reads the memory file with standard system tasks only, and
// runs on any simulator without the plug-in.
bool Portable = false;
// -e: every fault in the table fails the run (strict.h), and so does an
// option that is not one (refused before any option acts).
bool Strict_e = false;
constexpr const char *OptionLetters = "uPeo:s:";

// The line both usage texts end with.
#define PortableUsage                                                                              \
    "       -P: a module with standard system tasks only (any simulator, no plug-in)\n"

// The text of -u, also shown under a refused command line.
constexpr const char *ShortUsage = "Usage: %s [-o <mem_file>] <infile.tab>\n" PortableUsage;

// --help: one line per option, as the manual page describes them.
constexpr HelpLine Options[] = {
    {"-P", "portable module: standard system tasks only, no plug-in"},
    {"-e", "every error in the table (syntax, values, options) fails the run"},
    {"-o mem_file", "write the memory file to mem_file (default: standard error)"},
    {"-s ClkScale", "multiply every clock phase time by ClkScale"},
    {"-u", "print the short usage text and exit"},
    {nullptr, nullptr},
};
constexpr GnuOptions Help = {
    "vecdrive",
    "Usage: vecdrive [-P] [-e] [-o mem_file] [-s ClkScale] [-u] [infile.tab]\n",
    "Convert a vector table (infile, else standard input) into the Verilog\n"
    "module `driver` (standard output) and the memory file it reads.\n",
    Options,
    "The table language: man 5 vectab.  Everything else: man vecdrive.\n",
    "o:s:",
    false,
};

// Options take effect in the order given; the -o file is opened once the
// whole command line has passed its checks (-u touches no file).
void read_options(int argc, char **argv) {
    Strict_e = cmd_strict_options(argc, argv, OptionLetters, 'e', ShortUsage);
    int opt;
    while ((opt = getopt(argc, argv, OptionLetters)) != -1) {
        switch (opt) {
        case 'u':
            cmd_usage(StdOut, ShortUsage, argv[0]);
        case 'P':
            Portable = true;
            break;
        case 'e': // read by cmd_strict_options
            break;
        case 'o':
            cmd_output('o', optarg, memory_file_open);
            break;
        case 's':
            ClkScale = cmd_scale('s', optarg);
            break;
        default:
            break; // getopt has written its diagnostic
        }
    }
}

} // namespace

int main(int argc, char **argv) {
    cmd_gnu_options(argc, argv, Help);
    cmd_start("vecdrive");
    streams_init();
    // A table that cannot be read (a directory, an I/O error) is reported
    // as one that cannot be opened: its name, the reason, ExitFailure (as
    // in vecpins; vecstep ends with ExitBadInput).
    Table.read_fail_status = ExitFailure;
    Table.read_fail_fmt = "%s: %s\n";
    if (argc < 2)
        cmd_usage(StdOut, "Usage: %s [-o <mem_file>] [-s ClkScale]  <infile.tab>\n" PortableUsage,
                  argv[0]);
    read_options(argc, argv);
    const char *table = cmd_table(argc, argv, ShortUsage);
    cmd_check_files(table, true);
    cmd_open_outputs();
    cmd_open_table(table);

    front_begin(DriveDialect, DriveWriter);
    if (Strict_e) strict_begin();
    yyparse();
    table_close();
    check_qualifier_names();
    strict_end();

    // The module is clocked by the first clock: without one there is no
    // module to write.
    if (nClocks == 0)
        fatal(ExitBadTable, "ERROR: no clock declared, the driver module needs one\n");
    check_scaled_clock_times(ClkScale);
    // The module is written only once its memory file is whole and in
    // place, so that a failed run never pairs a new module with an old
    // memory file.  A standard output that cannot be written at all
    // (closed) fails the run before the memory file is put in place.
    out_probe(StdOut);
    out_close(MemFile);
    write_module(argv[0], Portable);
    out_close(StdOut);
    return 0;
}

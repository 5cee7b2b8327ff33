// vecdrive command line and the run.
//
//   vecdrive [-P] [-o mem_file] [-s ClkScale] [-u] [infile]
//
// The parser fills the signal and clock tables and writes the memory file
// (-o, else standard error) row by row; once it returns, the module is
// written on standard output from the finished tables.
#include <cstdlib>
#include <unistd.h>

#include "vecdrive.h"

float ClkScale = 1.0f;

namespace {

// -P: the module reads the memory file with standard system tasks only, and
// runs on any simulator without the plug-in.
bool Portable = false;

} // namespace

namespace {

// The line both usage texts end with.
#define PortableUsage                                                                              \
    "       -P: a module with standard system tasks only (any simulator, no plug-in)\n"

// The usage text on standard output, then the end of the run.
[[noreturn]] void usage(const char *fmt, const char *prog) {
    out_fmt(StdOut, fmt, prog);
    out_close(StdOut);
    exit(0);
}

// Options take effect in the order given; -o creates its file at once.
void read_options(int argc, char **argv) {
    int opt;
    while ((opt = getopt(argc, argv, "uPo:s:")) != -1) {
        switch (opt) {
        case 'u':
            usage("Usage: %s [-o <mem_file>] <infile.tab>\n" PortableUsage, argv[0]);
        case 'P':
            Portable = true;
            break;
        case 'o':
            memory_file_open(optarg);
            break;
        case 's':
            ClkScale = static_cast<float>(strtod(optarg, nullptr));
            break;
        default:
            break; // getopt has written its diagnostic
        }
    }
}

} // namespace

int main(int argc, char **argv) {
    streams_init();
    // A read error of the table ends the run as the scanner's own failures do.
    Table.read_fail_status = 2;
    Table.read_fail_fmt = "input in flex scanner failed\n";
    if (argc < 2)
        usage("Usage: %s [-o <mem_file>] [-s ClkScale]  <infile.tab>\n" PortableUsage, argv[0]);
    read_options(argc, argv);
    if (optind < argc) table_open(argv[optind]);

    yyparse();
    table_close();
    check_qualifier_names();

    // The module is clocked by the first clock: without one there is no
    // module to write.
    if (nClocks == 0) fatal(911, "ERROR: no clock declared, the driver module needs one\n");
    check_scaled_clock_times(ClkScale);
    // A module for a memory file that could not be written is of no use.
    out_flush(MemFile);
    write_module(argv[0], Portable);
    out_close(StdOut);
    out_close(MemFile);
    return 0;
}

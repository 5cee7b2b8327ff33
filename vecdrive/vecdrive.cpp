// vecdrive command line and the run.
//
//   vecdrive [-P] [-o mem_file] [-s ClkScale] [-u] [infile]
//
// The parser fills the signal and clock tables and writes the memory file
// (-o, else standard error) row by row; once it returns, the module is
// written on standard output from the finished tables.
#include <cstdlib>
#include <unistd.h>

#include "cmdline.h"
#include "vecdrive.h"

float ClkScale = 1.0f;

namespace {

// -P: the module reads the memory file with standard system tasks only, and
// runs on any simulator without the plug-in.
bool Portable = false;

// The line both usage texts end with.
#define PortableUsage                                                                              \
    "       -P: a module with standard system tasks only (any simulator, no plug-in)\n"

// The text of -u, also shown under a refused command line.
constexpr const char *ShortUsage = "Usage: %s [-o <mem_file>] <infile.tab>\n" PortableUsage;

// Options take effect in the order given; the -o file is created once the
// whole command line has passed its checks (-u creates it at once).
void read_options(int argc, char **argv) {
    int opt;
    while ((opt = getopt(argc, argv, "uPo:s:")) != -1) {
        switch (opt) {
        case 'u':
            cmd_open_outputs(memory_file_open);
            cmd_usage(StdOut, ShortUsage, argv[0]);
        case 'P':
            Portable = true;
            break;
        case 'o':
            cmd_output(optarg);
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
    cmd_start("vecdrive");
    streams_init();
    // A table that cannot be read (a directory, an I/O error) is reported
    // as one that cannot be opened: its name, the reason, status 1.
    Table.read_fail_status = 1;
    Table.read_fail_fmt = "%s: %s\n";
    if (argc < 2)
        cmd_usage(StdOut, "Usage: %s [-o <mem_file>] [-s ClkScale]  <infile.tab>\n" PortableUsage,
                  argv[0]);
    read_options(argc, argv);
    const char *table = cmd_table(argc, argv, ShortUsage);
    cmd_check_files(table, true);
    cmd_open_outputs(memory_file_open);
    cmd_open_table(table);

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

// vecpins: the command line and the run.
//
//   vecpins [-o table_file] [-s ClkScale] [-u] [infile]
//
// The run: options, the checks of the command line (tabio/cmdline.h), the
// table file (-o, created only then; else standard error), parse of the
// whole input (the grammar actions fill the tables and write the table file
// as rows end), then the tester program on standard output.
#include "cmdline.h"
#include "vecpins.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

float ClkScale = 1.0f;

namespace {

// Name that the program gives the table: the -o argument cut at its last
// dot; without -o, the input file's name without its folders, cut the same
// way, or "table" when the input is standard input or that leaves nothing.
std::string TableName;

std::string cut_at_last_dot(const char *name) {
    std::string s = name;
    std::size_t dot = s.rfind('.');
    if (dot != std::string::npos) s.erase(dot);
    return s;
}

// The text of -u (it has no line end), also shown under a refused command
// line.
constexpr const char *ShortUsage = "Usage: %s [-o outfile] infile";

} // namespace

int main(int argc, char **argv) {
    cmd_start("vecpins");
    streams_init();
    if (argc <= 1)
        cmd_usage(StdOut, "Usage: %s [-o <mem_file.tbl>] [-s ClkScale]  <infile.tab>\n", argv[0]);
    // A read error ends the run with status 1 and names the input.
    Table.read_fail_status = 1;
    Table.read_fail_fmt = "Error reading %s: %s\n";

    bool table_named = false;
    int opt;
    while ((opt = getopt(argc, argv, "uo:s:")) != -1) {
        switch (opt) {
        case 'o':
            cmd_output(optarg);
            table_named = true;
            TableName = cut_at_last_dot(optarg);
            break;
        case 's':
            ClkScale = cmd_scale('s', optarg);
            break;
        case 'u':
            cmd_open_outputs(table_file_open);
            cmd_usage(StdOut, ShortUsage, argv[0]);
        default: // getopt has reported it
            break;
        }
    }
    const char *table = cmd_table(argc, argv, ShortUsage);
    cmd_check_files(table, true);
    cmd_open_outputs(table_file_open);
    cmd_open_table(table);
    if (table) {
        if (!table_named) {
            const char *slash = std::strrchr(table, '/');
            TableName = cut_at_last_dot(slash != nullptr ? slash + 1 : table);
        }
    }
    if (!table_named && TableName.empty()) TableName = "table";

    yyparse();
    table_close();
    check_qualifier_names();
    // The table is complete: a program for a table that could not be
    // written would be of no use.
    out_flush(TableFile);
    write_program(argv[0], TableName.c_str());
    out_close(StdOut);
    out_close(TableFile);
    return 0;
}

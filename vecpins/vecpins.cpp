// vecpins: the command line and the run.
//
//   vecpins [-e] [-o table_file] [-s ClkScale] [-u] [infile]
//
// The run: options (with -e a bad one is refused before any acts), the
// checks of the command line (tabio/cmdline.h), the table file (-o, created
// only then; else standard error), parse of the whole input (the grammar
// actions fill the tables and write the table file as rows end), under -e
// the end of a run whose table had faults, then the tester program on
// standard output.
#include "cmdline.h"
#include "gnuopts.h"
#include "strict.h"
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

// --help: one line per option, as the manual page describes them.
constexpr HelpLine Options[] = {
    {"-e", "every error in the table (syntax, values, options) fails the run"},
    {"-o table_file", "write the table file to table_file (default: standard error)"},
    {"-s ClkScale", "multiply every clock time by ClkScale"},
    {"-u", "print the short usage text and exit"},
    {nullptr, nullptr},
};
constexpr GnuOptions Help = {
    "vecpins",
    "Usage: vecpins [-e] [-o table_file] [-s ClkScale] [-u] [infile]\n",
    "Convert a vector table (infile, else standard input) into a production-tester\n"
    "program (standard output) and the table file of vector values it reads.\n",
    Options,
    "The table language: man 5 vectab.  Everything else: man vecpins.\n",
    "o:s:",
    false,
};

constexpr const char *OptionLetters = "uo:s:e";

} // namespace

int main(int argc, char **argv) {
    cmd_gnu_options(argc, argv, Help);
    cmd_start("vecpins");
    streams_init();
    if (argc <= 1)
        cmd_usage(StdOut, "Usage: %s [-o <mem_file.tbl>] [-s ClkScale]  <infile.tab>\n", argv[0]);
    // A read error ends the run with ExitFailure and names the input (as in
    // vecdrive; vecstep ends with ExitBadInput).
    Table.read_fail_status = ExitFailure;
    Table.read_fail_fmt = "Error reading %s: %s\n";

    const bool strict = cmd_strict_options(argc, argv, OptionLetters, 'e', ShortUsage);
    const char *table_named = nullptr; // the -o value that names the table
    int opt;
    while ((opt = getopt(argc, argv, OptionLetters)) != -1) {
        switch (opt) {
        case 'o':
            cmd_output('o', optarg, table_file_open);
            table_named = optarg;
            TableName = cut_at_last_dot(optarg);
            break;
        case 's':
            ClkScale = cmd_scale('s', optarg);
            break;
        case 'e': // read by cmd_strict_options
            break;
        case 'u':
            cmd_usage(StdOut, ShortUsage, argv[0]);
        default: // getopt has reported it
            break;
        }
    }
    // The program reads its table by this name: "-o .tbl" would leave none.
    if (table_named && TableName.empty())
        fatal(ExitFailure, "vecpins: -o %s: no table name before the last '.'\n", table_named);
    const char *table = cmd_table(argc, argv, ShortUsage);
    cmd_check_files(table, true);
    cmd_open_outputs();
    cmd_open_table(table);
    if (table) {
        if (!table_named) {
            const char *slash = std::strrchr(table, '/');
            TableName = cut_at_last_dot(slash != nullptr ? slash + 1 : table);
        }
    }
    if (!table_named && TableName.empty()) TableName = "table";

    front_begin(PinsDialect, PinsWriter);
    if (strict) strict_begin();
    yyparse();
    table_close();
    // A table with faults under -e fails here, before anything is put in
    // place or written on standard output.
    strict_end();
    check_qualifier_names();
    // The program is written only once its table file is whole and in
    // place (its checks first), so that a failed run never pairs a new
    // program with an old table file; nor does a closed standard output.
    check_program_times();
    out_probe(StdOut);
    out_close(TableFile);
    write_program(argv[0], TableName.c_str());
    out_close(StdOut);
    return 0;
}

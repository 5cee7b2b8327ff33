// The command line of a converter: the -o files it names, its one table,
// the numbers its options take, and the checks made before any file is
// created.
//
// The run of every converter follows one order:
//
//     cmd_start("vecstep");            // first thing in main
//     options: -o calls cmd_output(path) (nothing is created yet);
//              -u calls cmd_open_outputs(open) before the usage text, so
//              `-o out -u` still leaves an empty out;
//              numbers go through cmd_int / cmd_real / cmd_scale
//     const char *table = cmd_table(argc, argv, short_usage);
//     cmd_check_files(table, writes_stdout);
//     cmd_open_outputs(open);         // each -o, in the order given
//     cmd_open_table(table);
//     run
//
// So a command line refused for a bad option value, an extra operand or an
// output that is the input leaves every file as it was: the -o files are
// created only once the whole command line has passed.
//
// Where the state lives: the tool's name and the -o names given (pointers
// into argv) are statics of cmdline.cpp, written by cmd_start and
// cmd_output, emptied by cmd_open_outputs.
#pragma once

struct OutStream;

// Holds a closed standard descriptor with /dev/null (see stdfds_guard) and
// makes an allocation that fails end the run with "TOOL: out of memory" and
// status 1.  `tool` names the program in every message below.
void cmd_start(const char *tool);

// Records a -o file; a later -o replaces an earlier one, which is still
// created (empty) by cmd_open_outputs, as an open at the option would.
void cmd_output(const char *path);

// Opens every recorded -o file in the order given through `open` (the
// tool's routine that makes it its output stream), then forgets them.
void cmd_open_outputs(void (*open)(const char *path));

// The table operand: argv[optind], or nullptr for standard input.  A
// second operand ends the run: "TOOL: extra operand 'NAME'", the short
// usage (a printf format taking the program name as invoked; a line end is
// added if it has none) on standard error, status 1.
const char *cmd_table(int argc, char **argv, const char *short_usage);

// Refuses, before anything is created, a run that would write over its own
// table (same device and inode, through links; only regular files):
//   "TOOL: -o OUT: output file is the input file TABLE"
//   "TOOL: -o OUT: output file is standard output"   (writes_stdout only)
//   "TOOL: TABLE: input file is output file"         the table is standard
//       output (writes_stdout) or standard error (where messages go, and
//       the output without -o); on standard error the message is written
//       only when the file is empty, so a table appended to (2>>t.tab) is
//       left whole
// each with status 1.  A table read from standard input is checked through
// descriptor 0 and named "standard input".
void cmd_check_files(const char *table, bool writes_stdout);

// Opens the table (standard input stays the table when none is named), or
// ends the run with "TABLE: reason" (perror), status 1, after the -o files
// were opened (so that an -o that
// cannot be created is reported first).  An -o file that existed before is
// then left as it was: with the operands swapped (-o in.tab out.sim) the
// table would otherwise be emptied; a new one stays created and empty.
void cmd_open_table(const char *table);

// Option numbers, read whole (tabio/options.h).  A value that is not a
// number ends the run with "TOOL: -X VALUE: not a number", status 1; a
// scale that is one but not finite and above 0 with
// "TOOL: -X VALUE: the scale must be a number above 0".
long cmd_int(char option, const char *value);
double cmd_real(char option, const char *value);
float cmd_scale(char option, const char *value);

// Writes a usage text (a printf format taking the program name as invoked)
// on `out`, standard output, and ends the run with status 0, or with 1 and
// "...standard output: reason" when it cannot be written.
[[noreturn]] void cmd_usage(OutStream &out, const char *fmt, const char *prog);

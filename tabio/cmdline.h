// The command line of a converter: the -o files it names, its one table,
// the numbers its options take, and the checks made before any file is
// created.
//
// The run of every converter follows one order:
//
//     cmd_start("vecstep");            // first thing in main
//     options: -o calls cmd_output('o', path, open) (nothing is opened
//              yet); -u writes the usage text and touches no file;
//              numbers go through cmd_int / cmd_real / cmd_scale
//     const char *table = cmd_table(argc, argv, short_usage);
//     cmd_check_files(table, writes_stdout);
//     cmd_open_outputs();             // each output option's last file
//     cmd_open_table(table);
//     run; close the outputs (which puts them in place); return 0
//
// So a command line refused for a bad option value, an extra operand or an
// output that is the input leaves every file as it was, and so does every
// run that ends with a status other than 0 (tabio/outfile.h): the output
// files are put in place only when the run has succeeded.
//
// Where the state lives: the tool's name and the output files named (option
// letter, pointer into argv, the routine that opens it) are statics of
// cmdline.cpp, written by cmd_start and cmd_output, read by the checks and
// cmd_open_outputs.
#pragma once

struct OutStream;

// Holds a closed standard descriptor with /dev/null (see stdfds_guard) and
// makes an allocation that fails end the run with "TOOL: out of memory" and
// status 1.  `tool` names the program in every message below.
void cmd_start(const char *tool);

// Records the file of an output option (-o): `open` is the tool's routine
// that makes it its output stream.  Only the last use of an option counts:
// a file named by an earlier -o is neither created nor changed.  An empty
// name ends the run: "TOOL: -o '': no file name", status 1.
void cmd_output(char option, const char *path, void (*open)(const char *path));

// Opens the recorded output files, each option's last, in the order the
// options were first given.
void cmd_open_outputs();

// The table operand: argv[optind], or nullptr for standard input.  A
// second operand ends the run: "TOOL: extra operand 'NAME'", the short
// usage (a printf format taking the program name as invoked; a line end is
// added if it has none) on standard error, status 1.
const char *cmd_table(int argc, char **argv, const char *short_usage);

// Refuses, before anything is created, a run that would write over its own
// table (same device and inode, through links; only regular files):
//   "TOOL: -o OUT: output file is the input file TABLE"
//   "TOOL: -o OUT: output file is standard output"   (writes_stdout only)
//   "TOOL: -w OUT: output file is the -o file"       (two outputs, one file)
//   "TOOL: TABLE: input file is output file"         the table is standard
//       output (writes_stdout) or standard error (where messages go, and
//       the output without -o); on standard error the message is written
//       only when the file is empty, so a table appended to (2>>t.tab) is
//       left whole
// each with status 1.  A table read from standard input is checked through
// descriptor 0 and named "standard input".
void cmd_check_files(const char *table, bool writes_stdout);

// Opens the table (standard input stays the table when none is named), or
// ends the run with "TABLE: reason" (perror), status 1, after the output
// files were opened (so that an -o that cannot be created is reported
// first).  As in every failed run, no output file is then created or
// changed: with the operands swapped (-o in.tab out.sim) the table stays
// whole.
void cmd_open_table(const char *table);

// Option numbers, read whole (tabio/options.h).  A value that is not a
// number ends the run with "TOOL: -X VALUE: not a number", status 1; a
// scale beyond single precision with "TOOL: -X VALUE: the scale is too
// large", one that is not above 0 (or too small to be kept) with
// "TOOL: -X VALUE: the scale must be a number above 0".
long cmd_int(char option, const char *value);
double cmd_real(char option, const char *value);
float cmd_scale(char option, const char *value);

// Whether the strict option (`strict`, -e) is given anywhere on the command
// line, read in a silent pass over the options (`letters`, getopt's) before
// any of them acts.  With it, an unknown option or one without its value
// refuses the command line: "TOOL: unknown option -x" or "TOOL: option -s
// needs a value" and the short usage (cmd_refuse), so that not even a -u
// met before it ends the run with status 0.  Without it, nothing is said
// here: the tool's own pass lets getopt report it, and the run goes on.
// Leaves getopt to start afresh.
bool cmd_strict_options(int argc, char **argv, const char *letters, char strict,
                        const char *short_usage);

// Refuses the command line: the short usage (a printf format taking the
// program name as invoked; a line end is added if it has none) on standard
// error, status 1.  Nothing has been opened yet.
[[noreturn]] void cmd_refuse(const char *short_usage, const char *prog);

// Writes a usage text (a printf format taking the program name as invoked)
// on `out`, standard output, and ends the run with status 0, or with 1 and
// "...standard output: reason" when it cannot be written.
[[noreturn]] void cmd_usage(OutStream &out, const char *fmt, const char *prog);

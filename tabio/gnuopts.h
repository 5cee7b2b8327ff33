// --help and --version, the two long options every program of the set
// answers as GNU programs do, before its own command line is read.
//
// Where they are recognised follows the program's own option parser, so
// that no word the program would read as something else turns into one:
//
//   - only as a whole argument, exactly "--help" or "--version";
//   - not after "--" (from there on every word is an operand);
//   - not as the value of an option that takes one (`-o --help` writes a
//     file named --help): `with_value` lists those option letters, as in a
//     getopt string ("o:d:");
//   - converters (getopt, which permutes) and programs without options:
//     anywhere else on the line, before or after operands; tccsum, whose
//     options come before the file name only (`options_first`): only there.
//
// The first of the two found wins and ends the run: the help text (below) or
// "NAME (vectools) VERSION" and the licence line on standard output, status
// 0; status 1 with "NAME: standard output: reason" when that cannot be
// written.  Without either, the command line is left to the program as it
// was.  Only the C library is used, so the disk tools stay free of the C++
// runtime.
#pragma once

// One line of a help text's option list: the option as written on the
// command line ("-o outfile") and what it does, in a few words.
struct HelpLine {
    const char *option;
    const char *text;
};

// What a program tells of itself.  The help text is: `usage` (the synopsis
// lines, as the manual page has them), `about`, an empty line, the option
// list (`options`, ended by a line of two null pointers, then --help and
// --version), an empty line and `more` (where to read on).  Each text
// ends in a line end.
struct GnuOptions {
    const char *name; // the program's name in the version line
    const char *usage;
    const char *about;
    const HelpLine *options;
    const char *more;
    const char *with_value; // getopt string: which options take a value
    bool options_first;     // options end at the first operand
};

void cmd_gnu_options(int argc, char **argv, const GnuOptions &info);

// vecpins: converts a vector table into a production-tester program and the
// table file of vector values that the program reads.
//
// Where the state lives and who writes it:
//   - The table front end (tabfront/front.h) reads the declarations and
//     counts rows and lines; its hooks (vecpins_decl.cpp) turn each
//     finished declaration line into a record of Signal or Clock, with
//     their counters.  The program writer only reads them after the parse.
//   - vecpins_rows.cpp owns the row values and the two output streams
//     (TableFile, StdOut, tabio streams); the row actions write the table
//     file as rows end.
//   - vecpins_scan.l owns the install routines that fill the semantic value
//     of each token (with the ring of token texts).
//   - vecpins_strict.cpp checks each row value against its signal under
//     -e (the table's faults then fail the run, tabfront/strict.h).
//   - vecpins.cpp reads the options and opens the streams and the table;
//     vecpins_program.cpp writes the tester program after the parse.
#pragma once

#include <cstddef>

#include "failure.h"
#include "front.h"
#include "outstream.h"
#include "tablein.h"
#include "tokens.h"

// Table limits: the most that a table may declare.  Signal and Clock each
// hold one slot more: the declaration that goes past the limit is stored
// there before the front end refuses it.
inline constexpr int MaxSignals = PinsDialect.max_signals;
inline constexpr int MaxClocks = PinsDialect.max_clocks;

// A token carries at most TokenTextMax characters of its text.
inline constexpr int TokenTextMax = 255;
// Name and value fields hold a whole token text; sig_name also has room for
// the bus range "[msb:lsb]" appended to a name of full length.
inline constexpr std::size_t NameSize = TokenTextMax + 1;
inline constexpr std::size_t SigNameSize = NameSize + 32;

enum SignalNodeType : int {
    VPIN_INPUT = 0,
    VPIN_OUTPUT = 1,
    VPIN_BIDIR = 2,
    VPIN_VALID = 3,
};

struct SigDef {
    char sig_name[SigNameSize]; // name, for a bus with its range: data[7:0]
    char val_sig_name[NameSize];
    char en_sig_name[NameSize];
    int msb;
    int lsb;
    int size;
    int hex_dig; // not 0 exactly when the signal is a bus
    int edge;
    int strobe;
    SignalNodeType type;
    int valid;
    int polarity;
};

struct ClockDef {
    char sig_name[SigNameSize];
    int val[MaxPhases];
    int time[MaxPhases];
    int phases;
};

// The value of a token.  A number means the same wherever it is used: as
// text in a vector row, as a value in a declaration (token_int).  `len` is
// the length of the whole token text, which lets a row value longer than
// the kept text be refused instead of being cut into a different value.
// A number of the header is converted when it is scanned; one of the
// vector section, which is nearly always written as text, only when a
// declaration asks for its value (`base` is then its base, else 0).
struct NameType {
    char name[NameSize]; // the text, at most TokenTextMax characters
    int ival;
    int base;
    int len;
    long long line; // the true line of the token
};
int token_int(const NameType &v);

// The scanner keeps the values of the last TokenRing tokens in a ring
// (more than any production reads, lookahead included, so every value an
// action reads is still in place); the parser's value stack holds a pointer
// to one.  So a shift or a reduction copies 8 bytes, not a whole text, and
// the parser reads the value the scanner has just stored in one piece.
inline constexpr int TokenRing = 8;
using TokenValue = const NameType *;
#define YYSTYPE TokenValue

extern TokenValue yylval; // the value of the last token that carried one

int yylex();
int yyparse();

// Scanner install routines (vecpins_scan.l).
void install(const char *text, std::size_t len);
void install_number(const char *text, std::size_t len, int base);

// Tables (vecpins_decl.cpp), filled by the front end's hooks (PinsWriter).
extern SigDef Signal[MaxSignals + 1];
extern int nSigs;
extern ClockDef Clock[MaxClocks + 1];
extern int nClocks;
extern const FrontWriter PinsWriter;
// The valid and enable names of the signals declared so far must name
// declared signals.
void check_qualifier_names();

// Rows and the streams (vecpins_rows.cpp).
extern OutStream TableFile; // the table file: -o, else standard error
extern OutStream StdOut;    // the tester program and the messages of bad lines
void streams_init();
void table_file_open(const char *path);
void empty_line();
void take_field(const NameType &v, int skip);
void end_row();
void bad_statement();
void bad_row();
void row_dropped(int fields);

// The checks of -e (vecpins_strict.cpp): the line and form of the field
// at position `at`, noted as it is read, and its value (its digits, without
// "0x") checked against its signal when the row ends.
void note_field(int at, long long line, bool hex);
void check_field(int at, const char *digits, int len);

// The tester program (vecpins_program.cpp), on standard output; `table` is
// the name the program gives the table file.
void write_program(const char *prog, const char *table);
// The checks write_program makes before its first line (scaled times that
// fit 32 bits), each ending the run with its message: made first so that a
// program that cannot be written ends the run before its table file is put
// in place.
void check_program_times();

// Settings (vecpins.cpp): the -s clock scale.
extern float ClkScale;

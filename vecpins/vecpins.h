// vecpins: converts a vector table into a production-tester program and the
// table file of vector values that the program reads.
//
// Where the state lives and who writes it:
//   - vecpins_decl.cpp owns the signal and clock tables (Signal, Clock, with
//     their counters) and the header state of the grammar (default times,
//     clock phases, ClkSig); the declaration actions fill them while the
//     input is read, the program writer only reads them after the parse.
//     It also defines two counters that others write: line_num, counted by
//     the grammar (vecpins_gram.y) as each line is completed, and
//     VectorPhase, set by empty_line (vecpins_rows.cpp) and read by the
//     scanner and the declaration actions.
//   - vecpins_rows.cpp owns the row values, nVecs and the two output
//     streams (TableFile, StdOut, tabio streams); the row actions write the
//     table file as rows end.
//   - vecpins_scan.l owns the install routines that fill the semantic value
//     of each token (with the ring of token texts).
//   - vecpins.cpp reads the options and opens the streams and the table;
//     vecpins_program.cpp writes the tester program after the parse.
#pragma once

#include <cstddef>

#include "failure.h"
#include "outstream.h"
#include "tablein.h"
#include "tokens.h"

// Table limits: the most that a table may declare.  Signal and Clock each
// hold one slot more: the declaration that goes past the limit is built in
// that spare working slot before the end of its line rejects it.
inline constexpr int MaxSignals = 512;
inline constexpr int MaxClocks = 20;
inline constexpr int MaxPhases = 10;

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

// Tables and header state (vecpins_decl.cpp).
extern SigDef Signal[MaxSignals + 1];
extern int nSigs;
extern ClockDef Clock[MaxClocks + 1];
extern int nClocks;
extern int ClkSig;         // the declaration line being read is a clock line
extern long long line_num; // input lines completed, counted in vecpins_gram.y
extern int VectorPhase;    // 0 in the header, 1 from the first empty line on (empty_line)

// Declaration actions (vecpins_decl.cpp), called from the grammar.
void name_signal(const char *name);
void name_bus(const char *name, int msb, int lsb);
void start_signal();
void decl_kind(SignalNodeType type);
void set_edge(int t);
void set_strobe(int t);
void set_valid_name(const char *name);
void set_enable(const char *name, int polarity);
void make_valid_signal();
void start_clock(int val, int time);
void add_phase(int val, int time);
void commit_statement();
void bad_statement();
void report_syntax_error(const char *msg);
void check_qualifier_names();

// Rows and the streams (vecpins_rows.cpp).
extern OutStream TableFile; // the table file: -o, else standard error
extern OutStream StdOut;    // the tester program and the messages of bad lines
extern long long nVecs;
extern int BadRow; // the row being read went through `vector: error`: it is dropped at its end
void streams_init();
void table_file_open(const char *path);
void empty_line();
void add_value(const NameType &v, int skip);
void end_row();
void drop_row();
void bad_row();
void bad_bidir_decl();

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

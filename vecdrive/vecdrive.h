// vecdrive: converts a vector table into the Verilog module `driver` and the
// memory file that the module reads while the simulation runs.
//
// Where state lives and who writes it:
//  - the scanner (vecdrive_scan.l) defines and counts `line_num` and fills
//    the token values in `yylval` through install() and install_number();
//  - the declaration routines (vecdrive_decl.cpp), called by the grammar
//    actions, define and fill `Signal`/`nSigs`, `Clock`/`nClocks`,
//    `MemWidth` and `VectorPhase`, and keep the rest of the header state
//    (default times, clock phases) to themselves;
//  - the row routines (vecdrive_rows.cpp) keep the field texts of the row
//    being read and write each finished row to `MemFile`; they define
//    `MemFile` and `StdOut` (tabio streams) and `nVecs`;
//  - the driver (vecdrive.cpp) reads the options into `ClkScale` (defined
//    there) and opens the streams and the table, runs the parser and has
//    the module writer (vecdrive_module.cpp) write the module from the
//    finished tables.  Nothing is freed or reset before exit.
#ifndef VECDRIVE_H
#define VECDRIVE_H

#include "failure.h"
#include "outstream.h"
#include "tablein.h"
#include "tokens.h"

enum SignalNodeType { VDRV_INPUT = 0, VDRV_OUTPUT = 1, VDRV_BIDIR = 2, VDRV_VALID = 3 };

// Table limits: the most that a table may declare.  Signal and Clock hold
// one slot more: the declaration that goes past the limit is built in that
// spare working slot before the end of its line rejects it.
constexpr int MaxSignals = 512;
constexpr int MaxClocks = 10;
constexpr int MaxPhases = 10;     // phases of one clock
constexpr int NameLen = 128;      // names of signals and clocks, NUL included
constexpr int FieldLen = 128;     // one vector field text, NUL included
constexpr int TokenTextLen = 256; // text a token carries, NUL included

struct SigDef {
    char sig_name[NameLen];
    char val_sig_name[NameLen];
    char en_sig_name[NameLen];
    int msb;
    int lsb;
    int size;
    int hex_dig;
    int edge;
    int strobe;
    SignalNodeType type;
    int valid;
    int polarity;
};

struct ClockDef {
    char sig_name[NameLen];
    int val[MaxPhases];
    int time[MaxPhases];
    int phases;
};

// The value of a token: a NAME and a number of the vector section carry
// their text, a number of the header its value (ival) and its text, for the
// messages of the error productions.  `len` is the length of the whole
// token text, which may exceed the TokenTextLen - 1 characters kept.
struct NameType {
    char name[TokenTextLen];
    int ival;
    int len;
};

// The scanner keeps the values of the last TokenRing tokens in a ring
// (more than any production reads, lookahead included, so every value an
// action reads is still in place); the parser's value stack holds a pointer
// to one.  So a shift or a reduction copies 8 bytes, not a whole text, and
// the parser reads the value the scanner has just stored in one piece.
constexpr int TokenRing = 8;
using TokenValue = const NameType *;
#define YYSTYPE TokenValue

// Declarations (vecdrive_decl.cpp).
extern SigDef Signal[MaxSignals + 1];
extern int nSigs;
extern ClockDef Clock[MaxClocks + 1];
extern int nClocks;
extern int MemWidth;    // bits of one memory word
extern int VectorPhase; // 0 in the header, 1 from the first empty line on
extern int ClkSig;      // the declaration line being read is a clock line

// Settings (vecdrive.cpp).
extern float ClkScale;

// Scanner and parser.
extern int line_num;
int yylex();
int yyparse();
extern YYSTYPE yylval;
void install(const char *text, size_t len);
void install_number(const char *text, size_t len, int base);
const char *last_token_text();

// Declaration actions (vecdrive_decl.cpp), called from the grammar.
int int_value(const NameType &v);
void sig_ref_name(const char *name); // a single-bit signal reference
void set_bus(const char *name, int msb, int lsb);
void begin_signal(bool bus);
void decl_kind(SignalNodeType type);
void decl_edge(int t);
void decl_strobe(int t);
void set_valid_name(const char *name);
void set_enable(const char *name, int polarity);
void make_valid_signal();
void start_clock(int val, int time);
void add_clock_phase(int val, int time);
void end_statement_line();
void bad_statement();
void report_syntax_error();
void check_scaled_clock_times(float scale);
void check_qualifier_names();
void empty_line();

// Row actions and the streams (vecdrive_rows.cpp).
extern OutStream MemFile; // the memory file: -o, else standard error
extern OutStream StdOut;  // the module and the messages of bad lines
extern int nVecs;
extern int BadRow; // the row being read went through `vector: error`: it is dropped at its end
void streams_init();
void memory_file_open(const char *path);
void add_vector_field(const char *text, size_t len);
void end_vector_line();
void drop_vector_line();
void bad_row();

// Module writer (vecdrive_module.cpp): the module for the plug-in, or with
// `portable` the one that reads the memory file with standard tasks only.
void write_module(const char *prog, bool portable);

#endif

// vecdrive: converts a vector table into the Verilog module `driver` and the
// memory file that the module reads while the simulation runs.
//
// Where state lives and who writes it:
//  - the table front end (tabfront/front.h) reads the dialect: the scanner
//    (vecdrive_scan.l) reports its lines and tokens to it and fills the
//    token values in `yylval` through install() and install_number(); the
//    grammar actions call its declaration and row steps;
//  - the declaration writer (vecdrive_decl.cpp), called back by the front
//    end through DriveWriter, defines and fills `Signal`/`nSigs`,
//    `Clock`/`nClocks` and `MemWidth` from each finished declaration;
//  - the row routines (vecdrive_rows.cpp) keep the field texts of the row
//    being read and write each finished row to `MemFile`; they define
//    `MemFile` and `StdOut` (tabio streams);
//  - the driver (vecdrive.cpp) reads the options into `ClkScale` (defined
//    there) and opens the streams and the table, runs the parser and has
//    the module writer (vecdrive_module.cpp) write the module from the
//    finished tables.  Nothing is freed or reset before exit.
#ifndef VECDRIVE_H
#define VECDRIVE_H

#include "failure.h"
#include "front.h"
#include "outstream.h"
#include "strict.h"
#include "tablein.h"
#include "tokens.h"

enum SignalNodeType {
    VDRV_INPUT = KindInput,
    VDRV_OUTPUT = KindOutput,
    VDRV_BIDIR = KindBidir,
    VDRV_VALID = KindValid
};

// Table limits: the most that a table may declare.  Signal and Clock hold
// one slot more: the declaration that goes past the limit is stored in that
// spare slot before the end of its line rejects it.
constexpr int MaxSignals = DriveDialect.max_signals;
constexpr int MaxClocks = DriveDialect.max_clocks;
constexpr int NameLen = DriveDialect.max_name + 1;   // names of signals and clocks, NUL included
constexpr int FieldLen = DriveDialect.max_field + 1; // one vector field text, NUL included
constexpr int TokenTextLen = NameRoom;               // text a token carries, NUL included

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
extern int MemWidth; // bits of one memory word
// The hooks by which the front end hands over each finished declaration.
extern const FrontWriter DriveWriter;

// Settings (vecdrive.cpp).
extern float ClkScale;

// Scanner and parser.
int yylex();
int yyparse();
extern YYSTYPE yylval;
void install(const char *text, size_t len);
void install_number(const char *text, size_t len, int base);
const char *last_token_text();

// Grammar actions of the header (vecdrive_decl.cpp); the other steps of a
// declaration are the front end's.
int int_value(const NameType &v);
void empty_line();
void bad_statement();
void check_scaled_clock_times(float scale);
void check_qualifier_names();

// Row actions and the streams (vecdrive_rows.cpp).
extern OutStream MemFile; // the memory file: -o, else standard error
extern OutStream StdOut;  // the module and the messages of bad lines
void streams_init();
void memory_file_open(const char *path);
void take_field(const char *text, size_t len);
void end_row();
void bad_row();

// Module writer (vecdrive_module.cpp): the module for the plug-in, or with
// `portable` the one that reads the memory file with standard tasks only.
void write_module(const char *prog, bool portable);

#endif

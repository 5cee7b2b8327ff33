// vecstep: vector table -> switch-level simulator script.
//
// Where state lives and who writes it:
//   - Settings (EchoComments, VerilogMode, Clocks2Dump, FloatPrec, Clocks2Test)
//     are defined with their defaults in vecstep_io.cpp, written once by the
//     option parser in vecstep.cpp and only read later.
//   - Vecfp (the script stream, a tabio OutStream) is defined in
//     vecstep_io.cpp and opened by vecstep.cpp; everything that writes the
//     script goes through tabio's out_* routines or out_step below.  The
//     table is tabio's Table, opened by vecstep.cpp.
//   - The table front end (tabfront/front.h) keeps the line positions, the
//     header phase (VectorPhase), the declaration being read and the row
//     counts; the scanner and the grammar actions call its steps.  yylval
//     (NameType) is filled by the scanner's install routines and copied onto
//     the parser's value stack by byacc.
//   - Signal, nSigs and the clocks are written by the front end's writer
//     hooks at the end of each declaration line (vecstep_decl.cpp); SortTab,
//     nvSigs, FastClkPeriod and nVecsSlowClk by the end-of-header steps.
//   - The row texts (field slots, StepTime) live in vecstep_rows.cpp and are
//     written by the row actions only; their buffers are allocated once,
//     when the header first ends, and never freed.
//   - The waveform (-w) lives in vecstep_vcd.cpp: VcdOn and VcdFp are set
//     when -w opens its file, the rest is written by the vcd_* routines,
//     which the script writers call while VcdOn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "failure.h"
#include "front.h"
#include "outstream.h"
#include "tablein.h"
#include "tokens.h"

// ---- semantic value of every token and grammar symbol ---------------------

constexpr int TokenTextLen = 256; // name and number texts keep 255 characters

// The value of a token: a NAME carries its text, a header number its text
// and value (ival), a fraction its value (fval).  A number of the vector
// section carries its text as a field of a row (a hexadecimal one without
// its "0x"), whether it has x or z digits, and its true line.  `len` is the
// length of the whole token text, which may exceed the TokenTextLen - 1
// characters kept.
struct NameType {
    char name[TokenTextLen];
    union {
        int ival;
        float fval;
    };
    int len;
    bool xz;        // a field: it has x or z digits
    bool hex;       // a field: written with "0x" (which the text leaves out)
    long long line; // true line of the token
};

// The scanner keeps the values of the last TokenRing tokens in a ring
// (more than any production reads, lookahead included, so every value an
// action reads is still in place); the parser's value stack holds a pointer
// to one.  So a shift or a reduction copies 8 bytes, not a whole text, and
// the parser reads the value the scanner has just stored in one piece.
constexpr int TokenRing = 8;
using TokenValue = const NameType *;
#define YYSTYPE TokenValue
extern TokenValue yylval; // the value of the last token that installed one (null before the first)

void install(const char *text, size_t len);
void install_number(const char *text, size_t len, int base);
void install_float(const char *text);
// A number of the vector section: its text (NUL at len, as flex's yytext),
// xz: it has x or z digits.
void install_field(const char *text, size_t len, bool xz);
void echo_comment(const char *text, size_t len);

int yylex();
int yyparse();

// ---- settings (options) -----------------------------------------------------

extern int EchoComments;
extern int VerilogMode;
extern int Clocks2Dump;
extern int FloatPrec;
// The C library formats a time with at most a few hundred million decimals
// and silently writes nothing beyond; a float's exact value never needs more
// than 149.  -p above this is refused rather than written as an empty time.
constexpr int MaxFloatPrec = 1000;
extern float Clocks2Test;
// The finest VCD time unit is 1 fs: with a table's time unit taken as 1 ns,
// times of at most 6 decimals fit a waveform (-w).
constexpr int MaxVcdPrec = 6;

// ---- signals and clocks -------------------------------------------------------

enum SignalNodeType { VSTP_INPUT = 0, VSTP_OUTPUT = 1, VSTP_BIDIR = 2, VSTP_VALID = 3 };

// Table limits: the most that a table may declare.  Signal and Clock hold
// one slot more: the declaration that goes past the limit is stored in that
// spare slot before the front end refuses it.
constexpr int MaxSignals = StepDialect.max_signals;
constexpr int MaxClocks = StepDialect.max_clocks;
// A name field holds any name the scanner delivers (255 characters) plus a
// bit index in brackets, so no declaration can overrun it.
constexpr int SigNameLen = TokenTextLen + 16;
constexpr int FieldLen = StepDialect.max_field + 1; // a vector field text and its NUL
// Every signal needs at most two timing entries (a bidirectional signal has
// an edge and a strobe entry), so the table can never overflow.
constexpr int MaxTimings = 2 * MaxSignals;
// In Verilog mode one batch of rows (one period of the slowest clock) is
// held in memory.  A slowest clock so many times the fastest that the batch
// would pass this size is refused with a message, not left to the
// operating system's out-of-memory killer.
constexpr std::size_t MaxBatchBytes = std::size_t{1} << 30;

struct SigDef {
    char sig_name[SigNameLen];
    char val_sig_name[SigNameLen];
    char en_sig_name[SigNameLen];
    char clk_sig_name[SigNameLen];
    int msb;
    int lsb;
    int size;
    int hex_dig;
    float edge;
    int edgev;
    float strobe;
    int strobev;
    int multiple;
    SignalNodeType type;
    int valid;
    int val_sig_indx;
    int oe_sig_indx;
    int polarity;
};

struct ClockDef {
    char sig_name[SigNameLen];
    int val[MaxPhases];
    float time[MaxPhases];
    int phases;
    float period;
    int multiple;
    int dummy;
};

struct SortTable {
    int indx;
    float time;
    int bidir;
};

// Written by the declarations and the end of the header (vecstep_decl.cpp).
extern SigDef Signal[MaxSignals + 1];
extern int nSigs;
extern SortTable SortTab[MaxTimings];
extern int nvSigs;
extern float FastClkPeriod; // the period of the fastest clock, once the header ends
extern int nVecsSlowClk;    // rows in one period of the slowest clock

// Field texts: a row of nSigs texts.
using FieldText = char[FieldLen];

// The writer hooks of the front end and the line actions of the grammar
// (vecstep_decl.cpp).
extern const FrontWriter StepWriter;
void empty_line();             // an empty line: it ends the header
void bad_statement(int token); // a line the grammar could not read
// A strict run (-e) drops a line the grammar could not read when it ends,
// whatever the rest of it reads as (a row, a declaration, an empty line):
// true when the line that ends now was one, and has been dropped.
extern bool BadLineOpen; // a strict run is inside such a line
bool drop_bad_line();
inline bool bad_line_dropped() {
    return BadLineOpen && drop_bad_line();
}
// The clocks declared so far, for the waveform.
const ClockDef *declared_clocks(int *count);

// Row actions (vecstep_rows.cpp).
extern float StepTime;         // step time not yet written; the run writes the last one
void rows_alloc_fields();      // the header has ended: the row and applied values
void rows_alloc_batch();       // ... and in Verilog mode the batch of rows
void rows_begin();             // the header has ended: prepare the row expansion
void take_field(TokenValue v); // the row takes its next field
void end_row();                // a row line has ended

// Strict checks of the row fields (vecstep_check.cpp).
void field_rules_begin();                // the header has ended: what each signal takes
void check_field(int sig, TokenValue v); // field v of signal sig, reported when it does not fit

// ---- the script and the table (vecstep_io.cpp) ----------------------------

extern OutStream Vecfp;
void script_init();                 // the script on standard error until -o
void script_open(const char *path); // -o: create/truncate, fatal on failure
void out_step(float t);             // a step: "s %.*f\n" with FloatPrec
// The text of a time as a step writes it (without a NUL), null when it is
// too long to keep.
const char *time_digits(float t, size_t *len);
void out_progress(int r, float t);       // the progress line of row r at time t
int input_read(char *buf, int max_size); // YY_INPUT of the scanner

// ---- the waveform, -w (vecstep_vcd.cpp) -----------------------------------

extern bool VcdOn; // -w names a file: the script writers call vcd_* too
extern OutStream VcdFp;
void vcd_open(const char *path);                    // -w: create/truncate, fatal on failure
void vcd_begin();                                   // header and initial values, once (header end)
void vcd_step(const char *text, size_t len);        // a step, as printed
void vcd_step_value(float t);                       // a step, as "%.*f" prints it
void vcd_row(int r, float pending);                 // row r begins, `pending` (StepTime) from now
void vcd_level(int sig, char level);                // signal sig driven '0', '1' or 'z'
void vcd_bus(int sig, const char *hex, size_t len); // a bus driven with hex digits
void vcd_release(int sig);                          // "c * sig"
void vcd_test(int sig, const char *hex, size_t len);
void vcd_end(); // the run has ended: the last clock changes, then close

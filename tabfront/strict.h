// Strict checking of a table (the converters' -e): every fault found is
// reported as
//
//     TABLE:LINE: error: TEXT
//
// on standard error, TABLE as the command line named it ("standard input"
// for none), LINE the true line of the file (every line counted), TEXT in
// words.  The run goes on to find the faults after it, and at its end
// strict_end fails it with status 1 when any was reported, before any
// output is committed: a run that reported a fault changes no file.
//
// Without -e none of this is on, and the converters keep their own
// messages (syntax_error, front.h).
//
// Where state lives: `Strict` (strict.cpp), set by strict_begin, counted
// by table_error.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "tokens.h" // quoted_text

struct StrictState {
    bool on = false;
    long long reported = 0; // faults reported so far
};
extern StrictState Strict;

// Turns strict checking on for the run, after front_begin (the table is
// open: its name is the one Table holds).  Every row field then takes the
// front end's full path (row_field), where the writer checks it.
void strict_begin();

// Reports one fault of the table, found on true line `line`: the text is a
// printf format and its arguments, without the line end.
void table_error(long long line, const char *fmt, ...) __attribute__((format(printf, 2, 3)));

// The end of a strict run, before its outputs are committed: when any
// fault was reported, ends the run with status 1 ("TABLE: N errors").
void strict_end();

// ---- row fields against their signals ----------------------------------------

// What a field of a row may hold, by the signal it belongs to: a single
// bit, and the enable of a bidirectional signal and a valid signal, one of
// the dialect's values for them (DialectPolicy); a bus hexadecimal digits
// of its width.
enum class FieldTakes : unsigned char { Bit, Bus, Enable, Valid };

// One field of a row, on true line `line`, against its signal.
struct FieldCheck {
    long long line;
    FieldTakes takes;
    const char *name;   // without its range
    int msb, lsb;       // a bus's range
    const char *digits; // the field's digits (x and z among them set no bit)
    int len;
    bool hex; // written with "0x" (not among the digits)
};

// Reports the field (table_error) when it does not fit its signal: a bit
// or a flag that is none of its values ("signal a takes 0 or 1, not
// '2'"), a bus value of more digits than its width needs or with a bit set
// above it ("bus q[3:0] takes 1 digit, '0x1F' has 2 and sets bit 4"; bits
// counted from the bus's lowest, 0).
void check_field_value(const FieldCheck &f);

// ---- syntax errors in words -------------------------------------------------

// What a token of a dialect's grammar is called in the messages ("a
// number", "']'", "@e", "the end of the line"); each grammar lists its
// tokens, the list ended by {0, nullptr}.
struct TokenWord {
    int token;
    const char *word;
};

// The tokens a byacc parser can take in `state`: those it shifts or reduces
// on, read from its tables (yysindex, yyrindex, yycheck, YYTABLESIZE,
// YYMAXTOKEN).  The error token (256) is left out.  Returns how many were
// stored in out (at most room).
template <class Int>
int expected_tokens(const Int *sindex, const Int *rindex, const Int *check, int table_size,
                    int max_token, int state, int *out, int room) {
    int n = 0;
    for (int tok = 0; tok <= max_token && n < room; tok++) {
        if (tok == 256) continue;
        bool takes = false;
        for (const Int *index : {sindex, rindex}) {
            int at = index[state];
            if (at == 0) continue;
            at += tok;
            if (at >= 0 && at <= table_size && check[at] == tok) takes = true;
        }
        if (takes) out[n++] = tok;
    }
    return n;
}

// The parser's lookahead when it found the error: its token (0 at the end
// of the table), the text the scanner matched for it, and the dialect's
// token of a line end.
struct Lookahead {
    int token;
    const char *text;
    size_t len;
    int eol_token;
};

// Reports a syntax error in words (table_error): what was found, after
// what on its line (a row; a declaration as read so far), and the tokens
// that could have come there, named by `words`.
void strict_syntax_error(const Lookahead &found, const int *expected, int n_expected,
                         const TokenWord *words);

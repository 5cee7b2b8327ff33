%{
// Grammar of the vecstep dialect of the vector table.  The actions only pick
// values off the stack and call the steps of the table front end (front.h:
// declarations) and the named routines of vecstep_decl.cpp (end of the
// header, bad lines) and vecstep_rows.cpp (vector rows).
//
// Token codes are fixed: the message of `line: error` prints them.  A
// strict run (-e) names tokens in words instead (TokenWords, below) and
// starts each line with the parser's error recovery over, so that every
// bad line is reported.
#include <cstdio>

#include "strict.h"
#include "vecstep.h"

static void yyerror(const char *msg);
// A line has ended: in a strict run the next one is read with a fresh
// error state (byacc reports no error within three tokens of the last).
#define LINE_DONE() \
    do { \
        if (Strict.on) yyerrok; \
    } while (0)
// An index of signal sig's bus or bit reference (front.h: bus_index).
static int index_of(const NameType &sig, const NameType &num) {
    return bus_index(sig.name, num.ival, num.name);
}
%}

%token COLON 257
%token EOL 258
%token LBRACKET 259
%token RBRACKET 260
%token LPAREN 261
%token RPAREN 262
%token KW_I 263
%token KW_O 264
%token KW_B 265
%token KW_E 266
%token KW_S 267
%token KW_C 268
%token KW_DC 269
%token KW_V 270
%token INTEGER 271
%token HEXNUM 272
%token VECDEC 273
%token FLOATNUM 274
%token NAME 275
%token BADCHAR 276

%start table_file

%%

table_file
    : /* empty */
    | table_file line
    ;

line
    : EOL                       { if (!bad_line_dropped()) empty_line(); LINE_DONE(); }
    | statement EOL             { if (!bad_line_dropped()) decl_line_end(); LINE_DONE(); }
    | vector EOL                { if (!bad_line_dropped()) end_row(); LINE_DONE(); }
    | error                     { bad_statement(yychar); }
    ;

statement
    : input_decl
    | output_decl
    | bidir_decl
    | valid_decl
    | clock_decl                { decl_is_clock(); }
    ;

input_decl
    : signal_ref KW_I           { decl_kind(KindInput); }
    | input_decl KW_E INTEGER   { decl_edge((double)$3->ival); }
    | input_decl KW_E FLOATNUM  { decl_edge($3->fval); }
    | input_decl KW_V NAME      { decl_valid($3->name); }
    | input_decl KW_C NAME      { decl_clock_member($3->name); }
    ;

output_decl
    : signal_ref KW_O           { decl_kind(KindOutput); }
    | output_decl KW_S INTEGER  { decl_strobe((double)$3->ival); }
    | output_decl KW_S FLOATNUM { decl_strobe($3->fval); }
    | output_decl KW_V NAME     { decl_valid($3->name); }
    | output_decl KW_C NAME     { decl_clock_member($3->name); }
    ;

bidir_decl
    : signal_ref KW_B NAME INTEGER
                                { decl_enable($3->name, $4->ival); }
    | signal_ref KW_B NAME LBRACKET INTEGER RBRACKET INTEGER
                                { decl_enable_bit($3->name, index_of(*$3, *$5), $7->ival); }
    | bidir_decl KW_E INTEGER   { decl_edge((double)$3->ival); }
    | bidir_decl KW_E FLOATNUM  { decl_edge($3->fval); }
    | bidir_decl KW_S INTEGER   { decl_strobe((double)$3->ival); }
    | bidir_decl KW_S FLOATNUM  { decl_strobe($3->fval); }
    | bidir_decl KW_V NAME      { decl_valid($3->name); }
    | bidir_decl KW_C NAME      { decl_clock_member($3->name); }
    ;

valid_decl
    : signal_ref KW_V           { decl_kind(KindValid); }
    | valid_decl KW_C NAME      { decl_clock_member($3->name); }
    ;

clock_decl
    : signal_ref KW_C INTEGER LPAREN INTEGER RPAREN
                                { decl_clock($3->ival, (double)$5->ival, false); }
    | signal_ref KW_C INTEGER LPAREN FLOATNUM RPAREN
                                { decl_clock($3->ival, $5->fval, false); }
    | signal_ref KW_DC INTEGER LPAREN INTEGER RPAREN
                                { decl_clock($3->ival, (double)$5->ival, true); }
    | signal_ref KW_DC INTEGER LPAREN FLOATNUM RPAREN
                                { decl_clock($3->ival, $5->fval, true); }
    | clock_decl INTEGER LPAREN INTEGER RPAREN
                                { decl_phase($2->ival, (double)$4->ival); }
    | clock_decl INTEGER LPAREN FLOATNUM RPAREN
                                { decl_phase($2->ival, $4->fval); }
    ;

signal_ref
    : bus_ref
    | bit_ref
    | NAME                      { ref_wire($1->name); }
    ;

bus_ref
    : NAME LBRACKET INTEGER COLON INTEGER RBRACKET
                                { int msb = index_of(*$1, *$3); ref_bus($1->name, msb, index_of(*$1, *$5)); }
    ;

bit_ref
    : NAME LBRACKET INTEGER RBRACKET
                                { ref_bit($1->name, index_of(*$1, *$3)); }
    ;

/* The fields of a row, each taken by the row as soon as it is read.  Each
   field is one reduction of the list itself (no production of its own for
   a field): rows are most of a table, and every reduction costs. */
vector
    : VECDEC                    { take_field($1); }
    | HEXNUM                    { take_field($1); }
    | vector VECDEC             { take_field($2); }
    | vector HEXNUM             { take_field($2); }
    ;

%%

// What the messages of a strict run call each token.
static const TokenWord TokenWords[] = {
    {COLON, "':'"},        {EOL, "the end of the line"},
    {LBRACKET, "'['"},     {RBRACKET, "']'"},
    {LPAREN, "'('"},       {RPAREN, "')'"},
    {KW_I, "@i"},          {KW_O, "@o"},
    {KW_B, "@b"},          {KW_E, "@e"},
    {KW_S, "@s"},          {KW_C, "@c"},
    {KW_DC, "@dc"},        {KW_V, "@v"},
    {INTEGER, "a number"}, {HEXNUM, "a number"},
    {VECDEC, "a number"},  {FLOATNUM, "a number"},
    {NAME, "a name"},      {BADCHAR, "a stray character"},
    {0, nullptr},
};

extern char *yytext;
extern int yyleng;

// The message names the line being scanned: the lines counted so far
// include an EOL read as lookahead.  A strict run says instead, in words,
// what was found on which true line and what could have come there (read
// from the parser's tables in the state it stopped in).
static void yyerror(const char *msg) {
    if (!Strict.on) {
        syntax_error(msg);
        return;
    }
    int expected[YYMAXTOKEN + 1];
    int n = expected_tokens(yysindex, yyrindex, yycheck, YYTABLESIZE, YYMAXTOKEN,
                            *yystack.s_mark, expected, YYMAXTOKEN + 1);
    strict_syntax_error(Lookahead{yychar, yytext, (size_t)yyleng, EOL}, expected, n, TokenWords);
}

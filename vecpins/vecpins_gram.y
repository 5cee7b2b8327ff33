/* Grammar of the vecpins vector-table dialect.  The actions only pick
 * values off the stack and call the steps of the table front end
 * (tabfront/front.h: declarations) and the named routines of
 * vecpins_rows.cpp (vector rows).
 *
 * Declarations build the front end's working record; the end of the line
 * commits it.  A clock line only borrows the working record for its name and
 * commits a clock instead.
 *
 * Error recovery: `error` is accepted only at the start of a line.  After it,
 * tokens are thrown away until one decides the production: EOL reduces
 * `statement: error`, a number `vector: error`, and "@e", "@s" or "@v"
 * `bidir_decl: error`.  All three can precede EOL; those reduce/reduce
 * conflicts are expected and resolve to the rule listed first,
 * `statement: error`, so keep the rules in this order.
 *
 * A line that went through any of the three is dropped whole when it ends:
 * the values it read are forgotten and it adds no signal, so no half-read
 * declaration becomes a pin and the rows after it keep their values in the
 * right pins.
 */
%{
#include "vecpins.h"

static void yyerror(const char *msg) { syntax_error(msg); }
/* An index of signal sig's bus reference (front.h: bus_index). */
static int index_of(const NameType &sig, const NameType &num) {
    return bus_index(sig.name, token_int(num), num.name);
}
%}

%expect-rr 2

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
%token KW_V 269
%token INTEGER 270
%token HEXNUM 271
%token NAME 272
%token BADCHAR 273

%start table_file

%%

table_file
    : /* empty */
    | table_file line               { line_completed(); }
    ;

line
    : EOL                           { empty_line(); }
    | statement EOL                 { decl_line_end(); }
    | vector EOL                    { end_row(); }
    ;

statement
    : input_decl
    | output_decl
    | bidir_decl
    | valid_decl
    | clock_decl                    { decl_is_clock(); }
    | error                         { bad_statement(); }
    ;

input_decl
    : signal_ref KW_I               { decl_kind(KindInput); }
    | input_decl KW_E INTEGER       { decl_edge(token_int(*$3)); }
    | input_decl KW_V NAME          { decl_valid($3->name); }
    ;

output_decl
    : signal_ref KW_O               { decl_kind(KindOutput); }
    | output_decl KW_S INTEGER      { decl_strobe(token_int(*$3)); }
    | output_decl KW_V NAME         { decl_valid($3->name); }
    ;

bidir_decl
    : signal_ref KW_B NAME INTEGER
                                    { decl_enable($3->name, token_int(*$4)); }
    | bidir_decl KW_E INTEGER       { decl_edge(token_int(*$3)); }
    | bidir_decl KW_S INTEGER       { decl_strobe(token_int(*$3)); }
    | bidir_decl KW_V NAME          { decl_valid($3->name); }
    | error                         { decl_line_bad(); }
    ;

valid_decl
    : signal_ref KW_V               { decl_kind(KindValid); }
    ;

clock_decl
    : signal_ref KW_C INTEGER LPAREN INTEGER RPAREN     { decl_clock(token_int(*$3), token_int(*$5), false); }
    | clock_decl INTEGER LPAREN INTEGER RPAREN          { decl_phase(token_int(*$2), token_int(*$4)); }
    ;

signal_ref
    : bus_ref
    | NAME                          { ref_wire($1->name); }
    ;

bus_ref
    : NAME LBRACKET INTEGER COLON INTEGER RBRACKET      { int msb = index_of(*$1, *$3); ref_bus($1->name, msb, index_of(*$1, *$5)); }
    ;

vector
    : vector_field
    | vector vector_field
    | error                         { bad_row(); }
    ;

vector_field
    : INTEGER                       { take_field(*$1, 0); }
    | HEXNUM                        { take_field(*$1, 2); }
    ;

%%

%{
/* Grammar of the vecdrive dialect of the vector table.  The actions only
 * pick values off the stack and call the steps of the table front end
 * (front.h) or the named routines of vecdrive_decl.cpp (declarations) and
 * vecdrive_rows.cpp (vector rows).
 *
 * A declaration line fills the front end's record, which the action of
 * `line: statement EOL` commits to Signal[nSigs] (a clock line to
 * Clock[nClocks]); a vector row collects its field texts and is written to
 * the memory file by the action of `line: vector EOL`.
 *
 * Error recovery: `error` is accepted only at the start of a line.  After
 * it, both `statement: error` and `vector: error` are possible, so the
 * parser has no default reduction there and throws tokens away until an
 * end of line (a bad declaration) or a
 * number (a bad row that reads on from that number) decides; either is
 * dropped whole at its end.  Both
 * productions may be followed by EOL: byacc reports this as the one
 * expected reduce/reduce conflict and reduces `statement: error`, the
 * earlier of the two, which is what a bad declaration line needs.  Keep the
 * order of the productions. */
#include "vecdrive.h"

static void yyerror(const char *msg);
// An index of signal sig's bus reference (front.h: bus_index).
static int index_of(const NameType &sig, const NameType &num) {
    return bus_index(sig.name, int_value(num), num.name);
}
%}

%token COLON EOL LBRACKET RBRACKET LPAREN RPAREN PERCENT QUOTE
%token KW_I KW_O KW_B KW_T KW_E KW_S KW_C KW_V
%token INTEGER HEXNUM NAME BADCHAR

%expect-rr 1

%start table_file

%%

table_file
    : /* empty */
    | table_file line
    ;

line
    : EOL                   { empty_line(); }
    | statement EOL         { decl_line_end(); }
    | vector EOL            { end_row(); }
    ;

statement
    : input_decl
    | output_decl
    | bidir_decl
    | valid_decl
    | clock_decl            { decl_is_clock(); }
    | error                 { bad_statement(); }
    ;

input_decl
    : signal_ref KW_I               { decl_kind(KindInput); }
    | input_decl KW_E INTEGER       { decl_edge(int_value(*$3)); }
    | input_decl KW_V NAME          { decl_valid($3->name); }
    ;

output_decl
    : signal_ref KW_O               { decl_kind(KindOutput); }
    | output_decl KW_S INTEGER      { decl_strobe(int_value(*$3)); }
    | output_decl KW_V NAME         { decl_valid($3->name); }
    ;

bidir_decl
    : signal_ref KW_B NAME INTEGER  { decl_enable($3->name, int_value(*$4)); }
    | bidir_decl KW_E INTEGER       { decl_edge(int_value(*$3)); }
    | bidir_decl KW_S INTEGER       { decl_strobe(int_value(*$3)); }
    | bidir_decl KW_V NAME          { decl_valid($3->name); }
    ;

valid_decl
    : signal_ref KW_V               { decl_kind(KindValid); }
    | valid_decl KW_E INTEGER       { decl_edge(int_value(*$3)); }
    ;

clock_decl
    : signal_ref KW_C INTEGER LPAREN INTEGER RPAREN { decl_clock(int_value(*$3), int_value(*$5), false); }
    | clock_decl INTEGER LPAREN INTEGER RPAREN      { decl_phase(int_value(*$2), int_value(*$4)); }
    ;

signal_ref
    : bus_ref
    | NAME                  { ref_wire($1->name); }
    ;

bus_ref
    : NAME LBRACKET INTEGER COLON INTEGER RBRACKET
                            { int msb = index_of(*$1, *$3); ref_bus($1->name, msb, index_of(*$1, *$5)); }
    ;

vector
    : vector_field
    | vector vector_field
    | error                 { bad_row(); }
    ;

vector_field
    : INTEGER               { take_field($1->name, (size_t)$1->len); }
    | HEXNUM                { take_field($1->name + 2, (size_t)$1->len - 2); }
    ;

%%

/* The scanner's text of the token just read: the parser's lookahead when
 * it finds an error. */
extern char *yytext;
extern int yyleng;

/* The tokens as the strict messages name them. */
static const TokenWord Words[] = {
    {COLON, "':'"},  {EOL, "the end of the line"}, {LBRACKET, "'['"}, {RBRACKET, "']'"},
    {LPAREN, "'('"}, {RPAREN, "')'"}, {PERCENT, "'%'"}, {QUOTE, "'\"'"},
    {KW_I, "@i"},    {KW_O, "@o"},   {KW_B, "@b"},   {KW_T, "@t"},
    {KW_E, "@e"},    {KW_S, "@s"},   {KW_C, "@c"},   {KW_V, "@v"},
    {INTEGER, "a number"}, {HEXNUM, "a number"}, {NAME, "a name"},
    {BADCHAR, "another character"}, {0, nullptr},
};

/* The error routine: with -e the error in words, naming what the parser
 * could have taken (strict.h), else the dialect's message (front.h). */
static void yyerror(const char *msg)
{
    if (!Strict.on) {
        syntax_error(msg);
        return;
    }
    int expected[YYMAXTOKEN + 1];
    int n = expected_tokens(yysindex, yyrindex, yycheck, YYTABLESIZE, YYMAXTOKEN, *yystack.s_mark,
                            expected, YYMAXTOKEN + 1);
    strict_syntax_error(Lookahead{yychar, yytext, (size_t)yyleng, EOL}, expected, n, Words);
}

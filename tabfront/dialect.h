// The three dialects of the vector table, and everything in which they
// differ that the front end (front.h) handles: limits, exit statuses,
// message texts, which tokens and qualifiers the dialect has, and how its
// messages count lines.  The grammar of each dialect is its converter's
// own; the flags that describe it here say what that grammar has.  The
// steps that only some dialects have (bit references, clock membership)
// assert their flag, so in the test build a grammar that calls a step its
// dialect lacks is caught.
//
// Where the dialects differ on the same fault, the difference is kept:
// the converters' callers rely on each one's messages and statuses.
#pragma once

#include "failure.h"

constexpr int MaxPhases = 10; // phases of one clock, in every dialect

// How a dialect counts the lines its messages name.
enum class LineCount : unsigned char {
    EolAndComments, // EOL tokens and comment lines scanned
    EolOnly,        // EOL tokens scanned
    Completed,      // lines the grammar has completed
};

// Which rows may have fewer fields than there are signals; the fields left
// out repeat the rows before.
enum class ShortRows : unsigned char {
    Never,      // every row has exactly one field per signal
    AfterFirst, // every row but the first
    Always,
};

// Which fields of a row are checked against the longest field text.
enum class LongFields : unsigned char {
    Kept, // the fields the writer keeps a text of (the rest are counted only)
    All,
};

// The messages of rows, formatted by each dialect with its own arguments
// from the row state (dialect.cpp).
[[noreturn]] void step_long_field(long long len);
[[noreturn]] void step_row_length(int signals);
[[noreturn]] void drive_long_field(long long len);
[[noreturn]] void drive_row_length(int signals);
[[noreturn]] void pins_long_field(long long len);
[[noreturn]] void pins_row_length(int signals);
// vecdrive's dialect refuses a row with `what` and, for any row but the
// first, a line naming the table line that ends the row.
[[noreturn]] void drive_refuse_row(const char *what);

struct DialectPolicy {
    // ---- limits
    int max_signals;
    int max_clocks;
    int max_field; // characters of a field text
    int max_name;  // characters of a name, 0: any (the scanner keeps 255)
    // characters of the name of a valid signal and of a "@v" qualifier, 0:
    // any (a writer that adds a suffix to them needs the room)
    int max_valid_name;

    // ---- exit statuses
    int decl_status;  // a reversed bus, a clock of too many phases
    int limit_status; // too many signals or clocks, a name too long
    int row_status;   // a row of the wrong length, a field too long

    // ---- messages (printf formats, each with the arguments named)
    const char *reversed_bus; // name, msb, lsb
    const char *long_name;    // name, the most characters
    const char *many_phases;  // MaxPhases
    // Too many signals / clocks: the limit shown twice (formats with one
    // %d show it once); show_next: the limit shown is one more.
    const char *many_signals;
    const char *many_clocks;
    bool show_next;
    // A declaration after the header, when refused: name, message line.
    const char *late_declaration;
    // A row before the end of the header, when refused: message line plus
    // line_offset.
    const char *early_row;
    // The syntax error routine: the message line plus line_offset; with
    // syntax_names_error the parser's message comes first.
    const char *syntax_error;
    int line_offset;
    bool syntax_names_error;
    // A field too long and a row of too many (or too few) fields: formatted
    // by the dialect, each with its own arguments (dialect.cpp).
    void (*refuse_long_field)(long long len); // each never returns
    void (*refuse_row_length)(int signals);

    // ---- the language
    const char *keywords;   // as the scanner knows them
    bool fractions;         // FLOATNUM times
    bool bit_refs;          // «d[3]» as a signal and as an enable
    bool clock_membership;  // "@c NAME" on a signal, and "@dc" clocks
    bool valid_edge;        // "@e" on a valid signal
    bool valid_resets_edge; // a valid signal sets the default edge to 0
    bool valid_edge_zero;   // a valid signal's own edge is 0
    bool late_declarations; // declarations after the header are taken
    bool early_rows;        // rows before the end of the header are taken
    LineCount lines;
    ShortRows short_rows;
    LongFields long_fields;

    // ---- the values of a field of one bit (strict.h): a single bit's, and
    // those of an enable or a valid signal, and how the messages name them
    const char *bit_values;
    const char *bit_words;
    const char *flag_values;
    const char *flag_words;
};

// ---- the three dialects ------------------------------------------------------

inline constexpr DialectPolicy StepDialect{
    .max_signals = 1023,
    .max_clocks = 49,
    .max_field = 127,
    .max_name = 0,
    .max_valid_name = 0,
    .decl_status = ExitFailure,
    .limit_status = ExitBadTable,
    .row_status = ExitBadTable,
    .reversed_bus = "Error: bus %s[%d:%d] has its first index below its second\n",
    .long_name = nullptr,
    .many_phases = "Error, exceeded max number of clk phases %d\n",
    .many_signals = "Error: number of signals %d exceeds max(%d)\n",
    .many_clocks = "Error: number of clocks %d exceeds max(%d)\n",
    .show_next = true,
    .late_declaration = "Error: declaration of %s after the end of the header, line %lld\n",
    .early_row = "Error: vector row before the end of the header, line %lld\n",
    .syntax_error = "******* Error line: %lld *********\n",
    .line_offset = 1,
    .syntax_names_error = false,
    .refuse_long_field = step_long_field,
    .refuse_row_length = step_row_length,
    .keywords = "@i @o @b @e @s @c @dc @v",
    .fractions = true,
    .bit_refs = true,
    .clock_membership = true,
    .valid_edge = false,
    .valid_resets_edge = false,
    .valid_edge_zero = true,
    .late_declarations = false,
    .early_rows = false,
    .lines = LineCount::EolAndComments,
    .short_rows = ShortRows::Never,
    .long_fields = LongFields::Kept,
    .bit_values = "01xXzZ",
    .bit_words = "0, 1, x or z",
    .flag_values = "01xX",
    .flag_words = "0, 1 or x",
};

inline constexpr DialectPolicy DriveDialect{
    .max_signals = 512,
    .max_clocks = 10,
    .max_field = 127,
    .max_name = 127,
    .max_valid_name = 125,
    .decl_status = ExitBadTable,
    .limit_status = ExitBadTable,
    .row_status = ExitBadTable,
    .reversed_bus = "ERROR: bus %s[%d:%d] has its first index below its second\n",
    .long_name = "ERROR: name %s is longer than max(%d) characters\n",
    .many_phases = "Error, exceeded max number of clk phases %d\n",
    .many_signals = "ERROR: number of signals exceeds max(%d)\n",
    .many_clocks = "ERROR: number of clocks exceeds max(%d)\n",
    .show_next = false,
    .late_declaration = nullptr,
    .early_row = nullptr,
    .syntax_error = "******* Error line: %lld *********\n",
    .line_offset = 0,
    .syntax_names_error = false,
    .refuse_long_field = drive_long_field,
    .refuse_row_length = drive_row_length,
    .keywords = "@i @o @b @t @e @s @c @v",
    .fractions = false,
    .bit_refs = false,
    .clock_membership = false,
    .valid_edge = true,
    .valid_resets_edge = false,
    .valid_edge_zero = false,
    .late_declarations = true,
    .early_rows = true,
    .lines = LineCount::EolOnly,
    .short_rows = ShortRows::AfterFirst,
    .long_fields = LongFields::Kept,
    .bit_values = "01",
    .bit_words = "0 or 1",
    .flag_values = "01",
    .flag_words = "0 or 1",
};

inline constexpr DialectPolicy PinsDialect{
    .max_signals = 512,
    .max_clocks = 20,
    .max_field = 255,
    .max_name = 0,
    .max_valid_name = 0,
    .decl_status = ExitFailure,
    .limit_status = ExitFailure,
    .row_status = ExitFailure,
    .reversed_bus = "Error: bus %s[%d:%d] has its first index below its second\n",
    .long_name = nullptr,
    .many_phases = "Error, exceeded max number of clk phases %d\n",
    .many_signals = "Error: exceeded max number of signals %d\n",
    .many_clocks = "Error: exceeded max number of clocks %d\n",
    .show_next = false,
    .late_declaration = nullptr,
    .early_row = nullptr,
    .syntax_error = "Error %s, line %lld\n",
    .line_offset = 0,
    .syntax_names_error = true,
    .refuse_long_field = pins_long_field,
    .refuse_row_length = pins_row_length,
    .keywords = "@i @o @b @e @s @c @v",
    .fractions = false,
    .bit_refs = false,
    .clock_membership = false,
    .valid_edge = false,
    .valid_resets_edge = true,
    .valid_edge_zero = false,
    .late_declarations = true,
    .early_rows = true,
    .lines = LineCount::Completed,
    .short_rows = ShortRows::Always,
    .long_fields = LongFields::All,
    .bit_values = "01",
    .bit_words = "0 or 1",
    .flag_values = "01",
    .flag_words = "0 or 1",
};

// Reading the vector table, from a file or from standard input.
//
// The scanner of each converter takes its input through table_read (its
// YY_INPUT); what happens at a read error and at a NUL byte is the
// converter's choice, stated in its TableIn.  Every table passes the line
// filter (linefilter.h) on its way: CRLF line ends, a byte-order mark at
// the start and a last line without a newline read as their author meant
// them, and the scanner's line numbers are those of the table.
//
// Where the state lives: the one table of a run is `Table` (tablein.cpp);
// table_open sets its descriptor and name, the converter sets the policy
// fields before the first read, and table_read alone changes the rest.
#pragma once

#include <cstddef>

#include "failure.h"
#include "linefilter.h"

struct TableIn {
    int fd = 0;                          // standard input until table_open
    const char *name = "standard input"; // the table in messages
    // A read error ends the run with this status and message (printf-style,
    // given the name and the system's reason as two %s).
    int read_fail_status = ExitBadInput;
    const char *read_fail_fmt = "%s: %s\n";
    // true: the table ends before its first NUL byte and nul_seen is set
    // (the converter reports it); false: NUL bytes are read like any other.
    bool stop_at_nul = false;
    bool nul_seen = false;
    // A CR that is not part of a CR LF line end (the line ends of old Mac
    // files): with lone_cr set, the table is handed on up to it, and when
    // the scanner has read all that and asks for more, lone_cr is called
    // (it ends the run, naming the line the scanner is on; were it to
    // return, the table would end there); null: the CR is read as text.
    void (*lone_cr)() = nullptr;
    bool cr_seen = false;
    LineFilter filter; // the table's line ends, on their way to the scanner
};
extern TableIn Table;

// Opens the table file; one that cannot be opened ends the run with the
// system's message for the path, status 1.
void table_open(const char *path);
// Opens the table file, or returns false with errno set.
bool table_try_open(const char *path);
void table_close();

// Reads at most max_size bytes of the table into buf and returns how many;
// 0 at the end of the table (or at a NUL byte, when the table stops there).
// The bytes are those of the filtered table; a NUL byte stops the table
// where it stands in the filtered text, so a CR just before it stays.
// The one place where the converters read their table.
size_t table_read(char *buf, size_t max_size);

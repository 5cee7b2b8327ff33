// The table as its author meant it, whatever editor saved it.
//
// The filter sits between the table reader and the scanner and hands the
// scanner the table with:
// - every CR that comes immediately before a LF dropped, so that a table
//   saved with CRLF line ends reads as one with LF line ends (declarations,
//   rows, comments and their echo, continuations alike).  A CR anywhere else
//   stays in the text (and lone_cr tells that one has passed); a CR that
//   is the last byte of the table is part of the line end that the end of
//   input makes (below);
// - a UTF-8 byte-order mark (EF BB BF) at the very start of the table
//   skipped; the same bytes anywhere else stay in the text;
// - a LF added at the end when the table is not empty and its last byte is
//   not a line end, so that the last line ends as a newline would end it.
// The filter only ever drops CRs and adds one LF at the end, so line
// numbers counted on its output are those of the table.
//
// It works on the blocks the reader delivers, of any sizes: a CR at the end
// of one block and a byte-order mark cut between blocks are held back until
// the next block says what they are.  Its state is a small struct, one per
// table.  The table reader (tablein.cpp) keeps it in `Table.filter` and
// passes the raw reads of the file through it:
//
//     size_t table_read(char *buf, size_t max_size) {
//         return linefilter_read(&Table.filter, raw_read, buf, max_size);
//     }
//
// The scanners read through table_read (their YY_INPUT) and so get the
// filtered table; they never call the filter themselves, which would drop
// the CR of a line that ended in CR CR LF twice.
#pragma once

#include <cstddef>

struct LineFilter {
    bool at_start = true;       // no byte of the table is decided yet: a byte-order mark may come
    unsigned char bom_held = 0; // leading bytes that match the byte-order mark so far (0-2)
    bool cr_held = false;       // the last byte read was a CR: dropped if a LF follows
    bool ended = false;         // the reader has reported the end of the table
    bool finished = false;      // the end of the table has been handed on
    bool any = false;           // at least one byte has been handed on
    char last = 0;              // the last byte handed on
    bool lone_cr = false;       // a CR that no LF follows has been handed on
    unsigned char pend_len = 0; // bytes decided but not handed on for lack of room
    unsigned char pend_pos = 0;
    char pend[4];
};

// The reader of the raw table: reads at most max bytes into buf and returns
// how many, 0 at the end of the table.  Read errors are its own to report.
using RawRead = size_t (*)(char *buf, size_t max);

// Reads the filtered table: at most max bytes into buf (max >= 1), the
// count returned, 0 once the end of the table has been handed on (and on
// every call after that).  Never returns 0 before the end: a block that
// filters down to nothing (a lone CR or a byte-order mark) is followed by
// the next one.  A LineFilter value-initialised as declared above starts a
// table; `f = LineFilter{}` starts another.
size_t linefilter_read(LineFilter *f, RawRead raw, char *buf, size_t max);

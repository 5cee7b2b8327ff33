// Vector rows, the table file and the two output streams of vecpins.
//
// Every empty line writes the pin-order line; every row its values, as
// written, each followed by a blank.
#include <climits>
#include <string>
#include <utility>

#include "strict.h"
#include "vecpins.h"

OutStream TableFile;
OutStream StdOut;

namespace {

// The values of the rows, in two buffers that take turns: the row being
// read fills one while the other holds the values as the last written row
// left them.  A row that fills every position needs no copy at all; the
// end of a shorter one takes the positions it left out from the last row.
struct RowValues {
    char text[MaxSignals][NameSize]; // each value as written, not NUL-terminated
    int len[MaxSignals];
};
RowValues Rows[2];
RowValues *Cur = &Rows[0];  // the row being read
RowValues *Last = &Rows[1]; // the last row written
int Reached;                // positions any row has filled: beyond, both are empty

std::string TableFileLabel = "the table file (standard error)";

void write_pin_order() {
    out_mem(TableFile, "PINORDER ", 9);
    for (int i = 0; i < nSigs; i++) {
        if (Signal[i].hex_dig != 0) out_mem(TableFile, "'h", 2);
        out_str(TableFile, Signal[i].sig_name);
        out_char(TableFile, i == nSigs - 1 ? ';' : ',');
        out_char(TableFile, ' ');
    }
    out_char(TableFile, '\n');
}

// The row line: every value followed by a blank, then ";" and the line
// end, built from the kept lengths.
void write_row() {
    out_fields(TableFile, Cur->text[0], NameSize, Cur->len, nSigs, ' ', ";\n");
}

// The positions a row of `fields` fields has filled.
int filled(int fields) {
    return fields < MaxSignals ? fields : MaxSignals;
}

// Positions from `from` on take the values of the last written row.
void repeat_last_row(int from) {
    for (int i = from; i < Reached; i++) {
        put_text(Cur->text[i], Last->text[i], static_cast<size_t>(Last->len[i]));
        Cur->len[i] = Last->len[i];
    }
}

// Values are kept as written; `skip` drops the "0x" of a hexadecimal one.
void keep_value(int at, const NameType &v, int skip) {
    size_t len = static_cast<size_t>(v.len - skip);
    Cur->len[at] = static_cast<int>(len);
    put_text(Cur->text[at], v.name + skip, len); // last: the long copy is a tail call
}

// A field the front end checks first (row_field).  Positions past the last
// possible signal are counted but not kept: the end of the row refuses
// them.
[[gnu::noinline]] void take_checked_field(const NameType &v, int skip) {
    int at = row_field(static_cast<size_t>(v.len), v.line, MaxSignals);
    if (at < 0) return;
    if (Strict.on) note_field(at, v.line, skip != 0);
    keep_value(at, v, skip);
}

} // namespace

// The table file goes to standard error until -o names a file; the program
// goes to standard output.  A stream that cannot be written ends the run
// with status 1 and a message naming it.
void streams_init() {
    out_init(TableFile, 2, TableFileLabel.c_str(), "Error writing %s: %s\n");
    out_init(StdOut, 1, "the tester program (standard output)", "Error writing %s: %s\n");
}

void table_file_open(const char *path) {
    TableFileLabel = std::string("the table file ") + path;
    out_open(TableFile, path, TableFileLabel.c_str());
}

// The first empty line ends the header; every empty line lists the pins.
void empty_line() {
    check_qualifier_names();
    write_pin_order();
    header_end();
}

void take_field(const NameType &v, int skip) {
    int at = row_field_fast(static_cast<size_t>(v.len), MaxSignals);
    if (at < 0) return take_checked_field(v, skip);
    keep_value(at, v, skip);
}

// A row may leave out trailing values (they repeat the rows before) but
// hold no more values than there are signals (row_end): a value with no
// signal to take it would be lost.  The positions the row left out repeat
// the last row; then it is the last row, and the next one fills the other
// buffer.
void end_row() {
    if (!row_end(nSigs)) return;
    int n = filled(Row.fields);
    if (Strict.on)
        for (int i = 0; i < n; i++)
            check_field(i, Cur->text[i], Cur->len[i]);
    repeat_last_row(n);
    if (n > Reached) Reached = n;
    row_written();
    write_row();
    std::swap(Cur, Last);
}

// A row dropped before its end: the values it had read are forgotten, so
// the next row starts at the first position and a value it leaves out
// repeats the last written row, not the dropped one (the next row's end
// takes those positions from the last row again).
void row_dropped(int fields) {
    int n = filled(fields);
    if (n > Reached) Reached = n;
}

// Text of the last token that carried a value; empty before the first.
static const char *current_text() {
    return yylval != nullptr ? yylval->name : "";
}

// A declaration line the grammar does not know, on standard output (under
// -e the syntax error has been reported in its place).
void bad_statement() {
    decl_line_bad();
    if (!Strict.on) out_fmt(StdOut, "Signal, Unrecognized signal syntax: %s\n", current_text());
}

// A row the grammar does not know, on standard output (not under -e).  Its
// line is dropped when it ends.
void bad_row() {
    row_bad();
    if (!Strict.on) out_fmt(StdOut, "Unrecognized signal syntax: %s\n", current_text());
}

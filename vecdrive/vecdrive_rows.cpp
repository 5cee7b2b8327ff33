// Vector rows and the two output streams of vecdrive.
//
// Each row's memory-file line is built as its fields are read: every field
// text followed by "_".  A finished row is checked against the header and
// its line written to the memory file at once.
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "vecdrive.h"

OutStream MemFile;
OutStream StdOut;
int nVecs;
int BadRow;

namespace {

// One memory-file line: the field texts, each followed by "_", and where
// each field starts.  A field text is at most FieldLen - 1 characters, so a
// line of MaxSignals fields and its line end fit, with the block that
// put_text may write past a short text.
struct RowLine {
    char text[MaxSignals * FieldLen + PutTextBlock];
    int start[MaxSignals + 1]; // start[i]: field i; start[n]: the end of n fields
    int fields;                // fields in the line
};

// The line of the row being read and that of the last row written; they
// change places when a row is written.  A field that a short row leaves
// out is taken from the last written line, so that line keeps the text
// each field had in the last row that reached it.
RowLine Lines[2];
RowLine *Cur = &Lines[0];
RowLine *Last = &Lines[1];
int CurSig; // fields read so far in the row

std::string MemFileLabel = "memory file (standard error)";

// The digits that the field of signal i must have: its slot of the word.
int field_width(int i) {
    return Signal[i].hex_dig != 0 ? Signal[i].hex_dig : 1;
}

// The length of field i of the row being read.
int field_length(int i) {
    return Cur->start[i + 1] - Cur->start[i] - 1;
}

// A row refused with the message `what`; for any row but the first a line
// that names the table line ending the row follows (the first row's
// messages stand alone, as they always have).
[[noreturn]] void refuse_row(const char *what) {
    if (nVecs == 0) fatal(ExitBadTable, "%s", what);
    fatal(ExitBadTable, "%sERROR: in vector row %d, ending at table line %lld\n", what, nVecs + 1,
          Table.lines_ended);
}

// Every row must fit the header: no more fields than signals (the first
// row exactly as many), each field as wide as its slot.  A later row with
// fewer fields takes the missing trailing ones from the rows before, which
// were checked when they were read.
void check_row_fields() {
    char what[160];
    if (CurSig > nSigs || (nVecs == 0 && CurSig != nSigs)) {
        snprintf(what, sizeof what,
                 "ERROR: number of signals in header(%d) doesn't match number of vectors(%d)\n",
                 nSigs, CurSig);
        refuse_row(what);
    }
    for (int i = 0; i < CurSig; i++) {
        if (field_length(i) == field_width(i)) continue;
        snprintf(what, sizeof what,
                 "ERROR: length(%d) of vector field %d doesn't match signal definition(%d)\n",
                 field_length(i), i, field_width(i));
        refuse_row(what);
    }
}

// Completes a short row to nSigs fields: each field it left out as the
// last written line has it, or empty where no row has reached it yet.
void fill_missing_fields() {
    int len = Cur->start[CurSig];
    if (CurSig < Last->fields) {
        int from = Last->start[CurSig];
        int n = Last->start[Last->fields] - from;
        memcpy(Cur->text + len, Last->text + from, static_cast<size_t>(n));
        for (int i = CurSig; i <= Last->fields; i++)
            Cur->start[i] = Last->start[i] - from + len;
        len += n;
    }
    for (int i = Last->fields > CurSig ? Last->fields : CurSig; i < nSigs; i++) {
        Cur->text[len++] = '_';
        Cur->start[i + 1] = len;
    }
}

} // namespace

// The memory file goes to standard error until -o names a file; the module
// goes to standard output.  A stream that cannot be written ends the run
// with status 1 and a message naming it.
void streams_init() {
    out_init(MemFile, 2, MemFileLabel.c_str(), "ERROR: cannot write %s: %s\n");
    out_init(StdOut, 1, "standard output", "ERROR: cannot write %s: %s\n");
}

void memory_file_open(const char *path) {
    MemFileLabel = std::string("memory file ") + path;
    out_open(MemFile, path, MemFileLabel.c_str());
}

// Fields past the table are counted (the first row's check reports them)
// but not stored; a field text must fit its slot whole.  `len` is the
// length of the whole token text; `text` has PutTextBlock readable bytes
// (put_text).
void add_vector_field(const char *text, size_t len) {
    if (CurSig < MaxSignals) {
        // ExitBadTable, as in vecstep; vecpins ends with ExitFailure here.
        if (len >= static_cast<size_t>(FieldLen))
            fatal(ExitBadTable,
                  "ERROR: vector field %d of row %d is longer than max(%d) characters\n", CurSig,
                  nVecs + 1, FieldLen - 1);
        char *end = put_text(Cur->text + Cur->start[CurSig], text, len);
        *end++ = '_';
        Cur->start[CurSig + 1] = static_cast<int>(end - Cur->text);
    }
    if (CurSig < INT_MAX) CurSig++;
}

// A finished vector row: checked against the header, then its line written
// to the memory file at once.  The line written becomes the last line.
void end_vector_line() {
    if (BadRow) {
        drop_vector_line();
        return;
    }
    check_row_fields();
    if (CurSig < nSigs) fill_missing_fields();
    int len = Cur->start[nSigs];
    Cur->text[len] = '\n';
    out_mem(MemFile, Cur->text, static_cast<size_t>(len) + 1);
    Cur->fields = nSigs;
    RowLine *written = Cur;
    Cur = Last;
    Last = written;
    CurSig = 0;
    if (nVecs < INT_MAX) nVecs++;
}

// A row dropped before its end: the fields it had read are forgotten, so
// the next row starts at the first slot and a field it leaves out repeats
// the last written row, not the dropped one.
void drop_vector_line() {
    CurSig = 0;
    BadRow = 0;
}

// A row the grammar does not know: reported on standard output, and
// dropped whole when its line ends, however it reads on after the error.
void bad_row() {
    BadRow = 1;
    out_fmt(StdOut, "Unrecognized signal syntax: %s\n", last_token_text());
}

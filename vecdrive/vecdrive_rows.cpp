// Vector rows and the two output streams of vecdrive.
//
// Each row's field texts are collected in VecArray; every row is checked
// against the header, and every finished row is written to the memory file
// at once as its fields joined by "_".
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "vecdrive.h"

OutStream MemFile;
OutStream StdOut;
int nVecs;

namespace {

char VecArray[MaxSignals][FieldLen]; // the texts of the row being read
int VecLen[MaxSignals];              // the length of each text in VecArray
char LastRow[MaxSignals][FieldLen];  // VecArray as the last written row left it
int LastLen[MaxSignals];             // and VecLen
int CurSig;                          // fields read so far in the row

std::string MemFileLabel = "memory file (standard error)";

// The digits that the field of signal i must have: its slot of the word.
int field_width(int i) {
    return Signal[i].hex_dig != 0 ? Signal[i].hex_dig : 1;
}

// A row refused with the message `what`; for any row but the first a line
// that names the table line ending the row follows (the first row's
// messages stand alone, as they always have).
[[noreturn]] void refuse_row(const char *what) {
    if (nVecs == 0) fatal(911, "%s", what);
    fatal(911, "%sERROR: in vector row %d, ending at table line %lld\n", what, nVecs + 1,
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
        if (VecLen[i] == field_width(i)) continue;
        snprintf(what, sizeof what,
                 "ERROR: length(%d) of vector field %d doesn't match signal definition(%d)\n",
                 VecLen[i], i, field_width(i));
        refuse_row(what);
    }
}

// The memory-file line of the row: every field followed by "_", then the
// line end, built from the kept lengths.
void write_row_line() {
    out_fields(MemFile, VecArray[0], FieldLen, VecLen, nSigs, '_', "\n");
}

// The slots the current row has filled so far.
int filled() {
    return CurSig < MaxSignals ? CurSig : MaxSignals;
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
// length of the whole token text.
void add_vector_field(const char *text, size_t len) {
    if (CurSig < MaxSignals) {
        if (len >= static_cast<size_t>(FieldLen))
            fatal(911, "ERROR: vector field %d of row %d is longer than max(%d) characters\n",
                  CurSig, nVecs + 1, FieldLen - 1);
        token_copy_fresh(VecArray[CurSig], FieldLen, text, len);
        VecLen[CurSig] = static_cast<int>(len);
    }
    if (CurSig < INT_MAX) CurSig++;
}

// A finished vector row: checked against the header, then written to the
// memory file at once.
void end_vector_line() {
    check_row_fields();
    write_row_line();
    for (int i = 0, n = filled(); i < n; i++) {
        memcpy(LastRow[i], VecArray[i], static_cast<size_t>(VecLen[i]) + 1);
        LastLen[i] = VecLen[i];
    }
    CurSig = 0;
    if (nVecs < INT_MAX) nVecs++;
}

// A row dropped before its end: the fields it had read are forgotten, so
// the next row starts at the first slot and a field it leaves out repeats
// the last written row, not the dropped one.
void drop_vector_line() {
    for (int i = 0, n = filled(); i < n; i++) {
        memcpy(VecArray[i], LastRow[i], static_cast<size_t>(LastLen[i]) + 1);
        VecLen[i] = LastLen[i];
    }
    CurSig = 0;
}

// A row the grammar does not know: reported on standard output.
void bad_row() {
    out_fmt(StdOut, "Unrecognized signal syntax: %s\n", last_token_text());
}

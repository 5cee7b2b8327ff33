// Vector rows and the two output streams of vecdrive.
//
// Each row's memory-file line is built as its fields are read: every field
// text followed by "_".  The front end counts the fields and checks their
// number; a finished row's fields are checked against their slots and its
// line written to the memory file at once.
#include <cstdio>
#include <cstring>
#include <string>

#include "signames.h"
#include "vecdrive.h"

OutStream MemFile;
OutStream StdOut;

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
RowLine RowLines[2];
RowLine *Cur = &RowLines[0];
RowLine *Last = &RowLines[1];

std::string MemFileLabel = "memory file (standard error)";

// The digits that the field of signal i must have: its slot of the word.
int field_width(int i) {
    return Signal[i].hex_dig != 0 ? Signal[i].hex_dig : 1;
}

// The length of field i of the row being read.
int field_length(int i) {
    return Cur->start[i + 1] - Cur->start[i] - 1;
}

// Every field of a row must be as wide as its slot (the front end has
// checked that the row has no more fields than signals, the first row
// exactly as many).  A later row with fewer fields takes the missing
// trailing ones from the rows before, which were checked when they were
// read.
void check_field_widths() {
    char what[160];
    for (int i = 0; i < Row.fields; i++) {
        if (field_length(i) == field_width(i)) continue;
        snprintf(what, sizeof what,
                 "ERROR: length(%d) of vector field %d doesn't match signal definition(%d)\n",
                 field_length(i), i, field_width(i));
        drive_refuse_row(what);
    }
}

// -e: what the field of each signal takes (strict.h): a valid signal and
// the enable of a bidirectional one a flag whatever their width.  Worked
// out again when signals have been declared since (late declarations).
FieldTakes Role[MaxSignals];
int RolesFor = -1;

void work_out_roles() {
    if (RolesFor == nSigs) return;
    for (int i = 0; i < nSigs; i++)
        Role[i] = Signal[i].type == VDRV_VALID ? FieldTakes::Valid
                  : Signal[i].hex_dig != 0     ? FieldTakes::Bus
                                               : FieldTakes::Bit;
    for (int i = 0; i < nSigs; i++)
        if (Signal[i].type == VDRV_BIDIR) {
            int en = find_signal(Signal, nSigs, Signal[i].en_sig_name);
            if (en >= 0) Role[en] = FieldTakes::Enable;
        }
    RolesFor = nSigs;
}

// -e: each field of the row against its signal (the widths have been
// checked).  A hexadecimal field keeps no "0x" in the row; a valid
// signal's register name carries "_v", which the message leaves out.
void check_field_values() {
    work_out_roles();
    for (int i = 0; i < Row.fields; i++) {
        const SigDef &s = Signal[i];
        char name[NameLen];
        int name_len = static_cast<int>(strlen(s.sig_name)) - (s.type == VDRV_VALID ? 2 : 0);
        snprintf(name, sizeof name, "%.*s", name_len, s.sig_name);
        check_field_value(FieldCheck{
            .line = Row.first_line,
            .takes = Role[i],
            .name = name,
            .msb = s.msb,
            .lsb = s.lsb,
            .digits = Cur->text + Cur->start[i],
            .len = field_length(i),
            .hex = false,
        });
    }
}

// Completes a short row to nSigs fields: each field it left out as the
// last written line has it, or empty where no row has reached it yet.
void fill_missing_fields() {
    const int have = Row.fields;
    int len = Cur->start[have];
    if (have < Last->fields) {
        int from = Last->start[have];
        int n = Last->start[Last->fields] - from;
        memcpy(Cur->text + len, Last->text + from, static_cast<size_t>(n));
        for (int i = have; i <= Last->fields; i++)
            Cur->start[i] = Last->start[i] - from + len;
        len += n;
    }
    for (int i = Last->fields > have ? Last->fields : have; i < nSigs; i++) {
        Cur->text[len++] = '_';
        Cur->start[i + 1] = len;
    }
}

// Field `at` of the row being read: its text and "_".
void keep_field(int at, const char *text, size_t len) {
    char *end = put_text(Cur->text + Cur->start[at], text, len);
    *end++ = '_';
    Cur->start[at + 1] = static_cast<int>(end - Cur->text);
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

// A field: its text goes to the slot the front end gives it, after the
// front end has checked its length; a field past the table is counted
// only (the first row's check reports it).  `len` is the length of the
// whole token text; `text` has PutTextBlock readable bytes (put_text).
// Most fields take the front end's inline path (row_field_fast); a row's
// first field, one too long and one past the table its full check.
void take_field(const char *text, size_t len) {
    int at = row_field_fast(len, MaxSignals);
    if (at < 0) at = row_field(len, token_line(), MaxSignals);
    if (at >= 0) keep_field(at, text, len);
}

// A finished vector row: unless it is dropped, checked against the header,
// then its line written to the memory file at once.  The line written
// becomes the last line.  A row dropped before its end forgets the fields
// it had read, so the next row starts at the first slot and a field it
// leaves out repeats the last written row, not the dropped one.
void end_row() {
    if (!row_end(nSigs)) return;
    check_field_widths();
    if (Strict.on) check_field_values();
    if (Row.fields < nSigs) fill_missing_fields();
    int len = Cur->start[nSigs];
    Cur->text[len] = '\n';
    out_mem(MemFile, Cur->text, static_cast<size_t>(len) + 1);
    Cur->fields = nSigs;
    RowLine *written = Cur;
    Cur = Last;
    Last = written;
    row_written();
}

// A row the grammar does not know: reported on standard output (with -e
// the error routine has reported it), and
// dropped whole when its line ends, however it reads on after the error.
void bad_row() {
    if (!Strict.on) out_fmt(StdOut, "Unrecognized signal syntax: %s\n", last_token_text());
    row_bad();
}

// Vector rows, the table file and the two output streams of vecpins.
//
// Every empty line writes the pin-order line; every row its values, as
// written, each followed by a blank.
#include <climits>
#include <cstring>
#include <string>

#include "vecpins.h"

OutStream TableFile;
OutStream StdOut;
long long nVecs;

namespace {

char VecArray[MaxSignals][NameSize]; // the values of the row being read
int VecLen[MaxSignals];              // the length of each value in VecArray
char LastRow[MaxSignals][NameSize];  // the values as the last written row left them
int LastLen[MaxSignals];             // the length of each value in LastRow
int CurSig;                          // position that the next value fills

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
    out_fields(TableFile, VecArray[0], NameSize, VecLen, nSigs, ' ', ";\n");
}

// The positions the current row has filled so far.
int filled() {
    return CurSig < MaxSignals ? CurSig : MaxSignals;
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
    VectorPhase = 1;
}

// Values are kept as written; `skip` drops the "0x" of a hexadecimal one.
// Positions past the last possible signal are counted but not kept: the
// end of the row refuses them.
void add_value(const NameType &v, int skip) {
    if (v.len > TokenTextMax)
        fatal(1, "Error: vector value of %d characters is longer than %d, line %lld\n", v.len,
              TokenTextMax, line_num);
    if (CurSig < MaxSignals) {
        size_t len = static_cast<size_t>(v.len - skip);
        token_copy_fresh(VecArray[CurSig], NameSize, v.name + skip, len);
        VecLen[CurSig] = static_cast<int>(len);
    }
    if (CurSig < INT_MAX) CurSig++;
}

// A row may leave out trailing values (they repeat the rows before) but
// hold no more values than there are signals: a value with no signal to
// take it would be lost.
void check_row_values() {
    if (CurSig > nSigs)
        fatal(1, "Error: vector row ending at line %lld has %d values, more than the %d signals\n",
              Table.lines_ended, CurSig, nSigs);
}

void end_row() {
    check_row_values();
    for (int i = 0, n = filled(); i < n; i++) {
        memcpy(LastRow[i], VecArray[i], static_cast<size_t>(VecLen[i]) + 1);
        LastLen[i] = VecLen[i];
    }
    nVecs++;
    CurSig = 0;
    write_row();
}

// A row dropped before its end: the values it had read are forgotten, so
// the next row starts at the first position and a value it leaves out
// repeats the last written row, not the dropped one.
void drop_row() {
    for (int i = 0, n = filled(); i < n; i++) {
        memcpy(VecArray[i], LastRow[i], static_cast<size_t>(LastLen[i]) + 1);
        VecLen[i] = LastLen[i];
    }
    CurSig = 0;
}

// The messages of rows that each dialect formats with its own arguments.
#include <cstdio>

#include "dialect.h"
#include "front.h"

// The length goes unused: the row and field are read from Row. row_field calls this before
// counting the field, so the third field of the fifth row prints as vector 4 field 2 (zero-based
// Row.rows and Row.fields).
void step_long_field(long long) {
    fatal(StepDialect.row_status, "Error: vector %lld field %d longer than %d characters\n",
          Row.rows, Row.fields, StepDialect.max_field);
}

void step_row_length(int signals) {
    fatal(StepDialect.row_status,
          "ERROR: number of signals in header(%d) doesn't match number of vectors(%d)\n", signals,
          Row.fields);
}

// Same call point as step_long_field, but the row is shown one-based: the third field of the fifth
// row prints as field 2 of row 5.
void drive_long_field(long long) {
    fatal(DriveDialect.row_status,
          "ERROR: vector field %d of row %lld is longer than max(%d) characters\n", Row.fields,
          Row.rows + 1, DriveDialect.max_field);
}

// The first row's messages stand alone, as they always have.
void drive_refuse_row(const char *what) {
    // fatal never returns, so the first row (Row.rows 0) gets only `what`, with no line number.
    if (Row.rows == 0) fatal(DriveDialect.row_status, "%s", what);
    fatal(DriveDialect.row_status, "%sERROR: in vector row %lld, ending at table line %lld\n", what,
          Row.rows + 1, Lines.ended);
}

void drive_row_length(int signals) {
    // The formatted text is about 80 characters plus two ints, well within 160.
    char what[160];
    snprintf(what, sizeof what,
             "ERROR: number of signals in header(%d) doesn't match number of vectors(%d)\n",
             signals, Row.fields);
    drive_refuse_row(what);
}

void pins_long_field(long long len) {
    fatal(PinsDialect.row_status,
          "Error: vector value of %lld characters is longer than %d, line %lld\n", len,
          PinsDialect.max_field, Lines.completed);
}

void pins_row_length(int signals) {
    fatal(PinsDialect.row_status,
          "Error: vector row ending at line %lld has %d values, more than the %d signals\n",
          Lines.ended, Row.fields, signals);
}

// The vecdrive scanner alone: reads a vector table to the end and does
// nothing with the tokens.  bench_converters.sh measures vecdrive against it.
//
//   vecdrive_scanonly [infile]
#include <cstdio>

#include "vecdrive.h"
#include "vecdrive_gram.h"

int main(int argc, char **argv) {
    if (argc > 1) table_open(argv[1]);
    // Numbers carry their text from the first empty line on, as in vecdrive.
    bool line_start = true;
    long tokens = 0;
    for (int tok; (tok = yylex()) != 0; tokens++) {
        if (tok == EOL && line_start) VectorPhase = 1;
        line_start = tok == EOL;
    }
    table_close();
    printf("%ld tokens\n", tokens);
    return 0;
}

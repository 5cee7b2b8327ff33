// Runs the vecpins scanner alone over a vector table and prints how many
// tokens and lines it saw: the yardstick for the cost of parsing and writing
// in bench_converters.sh.
//
//   vecpins_scanonly [infile]
#include "vecpins.h"
#include "vecpins_gram.h"

#include <cstdio>

int main(int argc, char **argv) {
    if (argc > 1) table_open(argv[1]);
    long long tokens = 0;
    long long lines = 0;
    long long text = 0;
    // Numbers carry their text from the first empty line on, as in vecpins.
    bool line_start = true;
    for (int tok; (tok = yylex()) != 0;) {
        tokens++;
        if (tok == EOL) {
            lines++;
            if (line_start) VectorPhase = 1;
        }
        line_start = tok == EOL;
        if (tok == NAME || tok == INTEGER || tok == HEXNUM) text += yylval->len;
    }
    table_close();
    std::printf("%lld tokens, %lld lines, %lld value characters\n", tokens, lines, text);
    return 0;
}

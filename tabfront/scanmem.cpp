// The scanners' input buffer never grows.
//
// flex keeps the text being matched in one input buffer of YY_BUF_SIZE
// bytes, and grows it (yyrealloc, which the scanners leave to this file:
// "%option noyyrealloc") only when one run of text fills it whole.  Every
// scanner of the table matches no run longer than the token it becomes
// (with the one blank a number or name may take before it), and its buffer
// holds more than TokenMax + 2 characters, so such a run is a token too
// long: the run ends here, before the buffer grows for a line that may
// have no end.
#include <cstddef>

#include "front.h"

void *yyrealloc(void *, size_t) {
    token_too_large();
}

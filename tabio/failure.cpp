// Failures and messages after the output streams (see failure.h).
#include "failure.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "outstream.h"

void message(const char *fmt, ...) {
    int err = out_flush_all();
    va_list ap;
    va_start(ap, fmt);
    int n = vfprintf(stderr, fmt, ap);
    va_end(ap);
    // A message that could not be written must not let the run pass for
    // one that had nothing to say.
    if (err || n < 0 || ferror(stderr)) exit(1);
}

void fatal(int status, const char *fmt, ...) {
    out_flush_all();
    va_list ap;
    va_start(ap, fmt);
    vfprintf(stderr, fmt, ap);
    va_end(ap);
    exit(status);
}

void scanner_fatal(const char *msg) {
    // flex's own words for a failed allocation.
    constexpr const char OutOfMemory[] = "out of dynamic memory";
    int status =
        strncmp(msg, OutOfMemory, sizeof OutOfMemory - 1) == 0 ? ExitFailure : ExitBadInput;
    fatal(status, "%s\n", msg);
}

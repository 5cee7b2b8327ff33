// Failures and messages after the output streams (see failure.h).
#include "failure.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "outstream.h"

void message(const char *fmt, ...) {
    int err = out_flush_all();
    va_list ap;
    va_start(ap, fmt);
    vfprintf(stderr, fmt, ap);
    va_end(ap);
    if (err) exit(1);
}

void fatal(int status, const char *fmt, ...) {
    out_flush_all();
    va_list ap;
    va_start(ap, fmt);
    vfprintf(stderr, fmt, ap);
    va_end(ap);
    exit(status);
}

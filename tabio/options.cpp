// Option values read as numbers, strictly: see options.h.
#include "options.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>

bool parse_int_option(const char *text, long *out) {
    char *end;
    errno = 0;
    long v = strtol(text, &end, 10);
    // strtol takes no digits when end stays at the start: "", " ", "-".
    if (end == text || *end != '\0') return false;
    *out = v; // saturated at LONG_MIN/LONG_MAX on overflow (ERANGE)
    return true;
}

bool parse_double_option(const char *text, double *out) {
    char *end;
    errno = 0;
    double v = strtod(text, &end);
    if (end == text || *end != '\0' || std::isnan(v)) return false;
    *out = v; // HUGE_VAL or a tiny value on ERANGE, as strtod gives it
    return true;
}

bool parse_scale(const char *text, float *out) {
    double v;
    if (!parse_double_option(text, &v)) return false;
    if (!(v > 0.0) || v > FLT_MAX) return false; // beyond float, it would be infinity
    float scale = static_cast<float>(v);
    if (!(scale > 0.0f)) return false; // too small for float: it became 0
    *out = scale;
    return true;
}

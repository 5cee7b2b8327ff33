// Clock phase times scaled by the clock scale (scale.h).
#include "scale.h"

#include <cmath>

#include "tokens.h"

bool scaled_time_double(float scale, long long t, int *out) {
    double v = static_cast<double>(t) * static_cast<double>(scale);
    if (!(v > -2147483649.0 && v < 2147483648.0)) return false;
    *out = trunc_int(v);
    return true;
}

// The scale is split into a 24-bit integer mantissa and a power of two, so
// the product is formed in integers without rounding.
bool scaled_time_exact(float scale, long long t, int *out) {
    if (!std::isfinite(scale)) return false;
    if (scale == 0.0f || t == 0) {
        *out = 0;
        return true;
    }
    int exp = 0;
    float frac = std::frexp(scale, &exp);
    long long mant = static_cast<long long>(std::ldexp(frac, 24)); // |mant| < 2^24
    int shift = exp - 24;
    bool negative = (mant < 0) != (t < 0);
    unsigned long long a = static_cast<unsigned long long>(mant < 0 ? -mant : mant) *
                           static_cast<unsigned long long>(t < 0 ? -t : t); // < 2^60
    unsigned long long limit = negative ? 2147483648ULL : 2147483647ULL;
    unsigned long long mag;
    if (shift >= 0) {
        if (shift >= 32 || a > (limit >> shift)) return false;
        mag = a << shift;
    } else {
        mag = (-shift >= 64) ? 0 : a >> -shift;
    }
    if (mag > limit) return false;
    *out = negative ? static_cast<int>(-static_cast<long long>(mag)) : static_cast<int>(mag);
    return true;
}

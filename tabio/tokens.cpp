// Numbers of the vector table (see tokens.h).
#include "tokens.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

// Digits build up in a long long, and the loop returns INT_MAX as soon as the value passes it, so
// a long digit string never overflows; "0x1F" in base 16 gives 1 * 16 + 15 = 31.
int number_value(const char *text, int base) {
    const char *p = text;
    if (base == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
    long long v = 0;
    for (;; p++) {
        int d;
        if (*p >= '0' && *p <= '9')
            d = *p - '0';
        else if (base == 16 && *p >= 'a' && *p <= 'f')
            d = *p - 'a' + 10;
        else if (base == 16 && *p >= 'A' && *p <= 'F')
            d = *p - 'A' + 10;
        else
            break;
        v = v * base + d;
        if (v > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(v);
}

int trunc_int(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

namespace {
constexpr size_t QuoteMost = 40;
// Room for 40 bytes escaped at four characters each, with "..." and the NUL inside the eight spare
// bytes.
char Quoted[QuoteMost * 4 + 8];
} // namespace

const char *quoted_text(const char *text, size_t len) {
    // Leading blanks are dropped before counting, so they use none of the 40 places.
    while (len > 0 && (*text == ' ' || *text == '\t')) {
        text++;
        len--;
    }
    size_t w = 0;
    for (size_t i = 0; i < len && i < QuoteMost; i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // An escape is four characters, and the size of 5 leaves snprintf room for its NUL.
        if (c >= 0x20 && c < 0x7f && c != '\'')
            Quoted[w++] = static_cast<char>(c);
        else
            w += static_cast<size_t>(snprintf(Quoted + w, 5, "\\x%02X", c));
    }
    if (len > QuoteMost) {
        memcpy(Quoted + w, "...", 3);
        w += 3;
    }
    Quoted[w] = '\0';
    return Quoted;
}

// Token texts and numbers as the three scanners and grammars need them.
#pragma once

#include <cstddef>
#include <cstring>

// Copies at most room - 1 characters of a token's text to dst and ends
// them with a NUL; a longer text is cut.  Returns the length copied.
inline size_t token_copy(char *dst, size_t room, const char *text, size_t len) {
    if (len > room - 1) len = room - 1;
    memcpy(dst, text, len);
    dst[len] = '\0';
    return len;
}

// Copies the len characters (1 to 16) of a short text and a NUL after them
// to dst, as two pieces of 2, 4 or 8 bytes that may overlap, read from the
// characters only: a scanner has just stored the NUL after them (flex's
// yytext), and a load of that byte would wait for the store to finish.
inline void copy_short_text(char *dst, const char *text, size_t len) {
    if (len == 1) {
        dst[0] = text[0];
    } else if (len >= 8) {
        memcpy(dst, text, 8);
        memcpy(dst + len - 8, text + len - 8, 8);
    } else if (len >= 4) {
        memcpy(dst, text, 4);
        memcpy(dst + len - 4, text + len - 4, 4);
    } else {
        memcpy(dst, text, 2);
        memcpy(dst + len - 2, text + len - 2, 2);
    }
    dst[len] = '\0';
}

// token_copy for a token that a scanner has just ended with a NUL (flex's
// yytext): a short one goes through copy_short_text.
inline size_t token_copy_fresh(char *dst, size_t room, const char *text, size_t len) {
    if (len == 0 || len > 16 || len >= room) return token_copy(dst, room, text, len);
    copy_short_text(dst, text, len);
    return len;
}

// The value of a number's text: its digits in `base` (10, or 16 after an
// optional "0x") up to the first character that is none, 0 if there are
// none.  The patterns admit no sign; a value beyond the int range is
// INT_MAX.
int number_value(const char *text, int base);

// ---- numbers --------------------------------------------------------------

// Every wide computation that ends in an int record field goes through
// wrap_int: a value beyond the int range wraps (modulo 2^32) instead of
// overflowing, so absurd inputs give absurd numbers, never undefined
// behaviour.
inline int wrap_int(long long v) {
    return static_cast<int>(v);
}

// Bits of the bus [msb:lsb] and the hexadecimal digits that hold them,
// computed wide; a width beyond the int range wraps (see wrap_int).
inline int bus_size(int msb, int lsb) {
    return wrap_int(static_cast<long long>(msb) - lsb + 1);
}
inline int bus_hex_digits(int msb, int lsb) {
    return wrap_int((static_cast<long long>(msb) - lsb + 4) / 4);
}

// Converts a quotient, remainder or product to int by truncation; values
// beyond the int range clamp to INT_MIN / INT_MAX and a NaN is 0, so no
// value ever reaches the conversion undefined.
int trunc_int(double v);

// A text as the messages quote it: at most 40 characters (then "..."),
// each byte that is not printable (or is a quote) as \xNN; a blank before
// it (which a scanner takes before a number) is not shown.  The result
// lasts until the next call.
const char *quoted_text(const char *text, size_t len);

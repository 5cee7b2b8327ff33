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

// token_copy for a text that has just been stored byte by byte (flex's
// yytext, a scanner's copy of it): a short one is copied byte by byte up to
// its NUL, since a wider load of those bytes would wait for the stores to
// finish.  The text must end with a NUL at len and hold none before.
inline size_t token_copy_fresh(char *dst, size_t room, const char *text, size_t len) {
    if (len >= 32 || len >= room) return token_copy(dst, room, text, len);
    size_t i = 0;
    do
        dst[i] = text[i];
    while (text[i++] != '\0');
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

// The comment filter: removes "/*" ... "*/" block comments and "//" line
// comments from a byte stream, copying everything else unchanged.
//
// The filter removes two forms, "/*" up to "*/" and "//" followed by the
// longest run of bytes that are neither a newline nor NUL; any other byte is
// copied.  A NUL byte outside a block comment ends the text like the end of input does, but
// is told apart so that the program can report it.  A carriage return right
// before a newline is part of the line end: a line comment leaves it with
// the newline.
// Text is copied sixteen bytes at a time up to the next "/" that may open a
// comment, and block comments are skipped sixteen bytes at a time up to
// their "*/", so no byte costs a trip through the state machine of its own.
//
// State: one Filter record (see unremark.h), carried from block to block so
// that a comment may open in one block and close in another.
#include "unremark.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Whether the "/" at p may open a comment: the byte after it is "*" or "/",
// or a NUL byte, which may be the mark after the block, so that the byte
// after the "/" is not known yet.  Any other "/" is text.
bool may_open_comment(const char *p) {
    return p[1] == '*' || p[1] == '/' || p[1] == '\0';
}

// Copies the text from p to o up to the first NUL byte or "/" that may open
// a comment, which the NUL after the block guarantees to find, and returns
// where it stopped; o moves along.  Sixteen bytes are stored before they are
// looked at: the bytes stored past the stop lie within the n + 1 bytes the
// output may use, because the output never runs more than one byte ahead of
// the input, and are overwritten by what comes next.  Each byte is compared
// with the byte after it in the same step, through a second load one byte
// further on; the NUL after the block makes that byte readable.
const char *copy_text(const char *p, const char *end, char *&o) {
#if defined(__SSE2__)
    const __m128i slash = _mm_set1_epi8('/');
    const __m128i star = _mm_set1_epi8('*');
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o), v);
        __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 1));
        __m128i opener =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(next, star), _mm_cmpeq_epi8(next, slash)),
                         _mm_cmpeq_epi8(next, zero));
        __m128i stop =
            _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(v, slash), opener), _mm_cmpeq_epi8(v, zero));
        unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(stop));
        if (hits) {
            int at = __builtin_ctz(hits);
            o += at;
            return p + at;
        }
        p += 16;
        o += 16;
    }
#else
    (void)end;
#endif
    while (*p != '\0' && !(*p == '/' && may_open_comment(p)))
        *o++ = *p++;
    return p;
}

// Returns the first newline or NUL byte at or after p; the NUL after the
// block stops the search at end at the latest.
const char *find_line_end(const char *p, const char *end) {
#if defined(__SSE2__)
    const __m128i newline = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        unsigned hits = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, newline), _mm_cmpeq_epi8(v, zero))));
        if (hits) return p + __builtin_ctz(hits);
        p += 16;
    }
#else
    (void)end;
#endif
    while (*p != '\n' && *p != '\0')
        ++p;
    return p;
}

// Returns the first "*" at or after p that a "/" follows, or end when there
// is none before end; the NUL after the block makes the byte after the last
// one readable, and it is never "/".
const char *find_comment_close(const char *p, const char *end) {
#if defined(__SSE2__)
    const __m128i slash = _mm_set1_epi8('/');
    const __m128i star = _mm_set1_epi8('*');
    while (end - p >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 1));
        unsigned hits = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(v, star), _mm_cmpeq_epi8(next, slash))));
        if (hits) return p + __builtin_ctz(hits);
        p += 16;
    }
#endif
    for (; p < end; ++p)
        if (p[0] == '*' && p[1] == '/') return p;
    return end;
}

// Consumes the inside of a block comment from p up to end.  Every byte in it
// is dropped, newlines and NUL bytes included.  The comment closes at the
// first "*/" after the opening "/*"; the "*" of the opening never counts, and
// a "*" not followed by "/" is an ordinary byte, so "**/" closes.  A "*" at
// the end of the block waits in FS_STAR for the first byte of the next.
const char *skipcomments(Filter &f, const char *p, const char *end) {
    if (f.state == FS_STAR) {
        f.state = FS_BLOCK;
        if (*p == '/') {
            f.state = FS_TEXT;
            return p + 1;
        }
    }
    const char *close = find_comment_close(p, end);
    if (close < end) {
        f.state = FS_TEXT;
        return close + 2;
    }
    if (end[-1] == '*') f.state = FS_STAR;
    return end;
}

} // namespace

namespace {

// The line comment from p has its first `chars` characters (after the
// line_len already counted) read and one byte more to see it end: it is too
// long when it holds TokenLimit characters or more.
bool line_too_long(const Filter &f, size_t chars) {
    return static_cast<size_t>(f.line_len) + chars >= static_cast<size_t>(TokenLimit);
}

// Consumes the inside of a line comment from p up to end, at most to its end:
// the newline or NUL that ends it stays in the stream (a newline is copied as
// text, a NUL ends the text).  A carriage return right before the newline
// belongs to the line end and is copied with it; one at the end of the block
// waits for the next byte to tell.  Sets *stop when the comment outgrows the
// token.
const char *skip_line(Filter &f, const char *p, const char *end, char *&o, FilterStop &stop) {
    if (f.state == FS_LINE_CR) {
        if (*p == '\n') {
            if (line_too_long(f, 0)) {
                stop = FILTER_TOO_LONG;
                return p;
            }
            *o++ = '\r';
            f.state = FS_TEXT;
            return p;
        }
        // Not a line end: the carriage return is a character of the comment.
        ++f.line_len;
        f.state = FS_LINE;
    }
    const char *stopper = find_line_end(p, end);
    size_t chars = static_cast<size_t>(stopper - p);
    const bool crlf = stopper < end && *stopper == '\n' && chars > 0 && stopper[-1] == '\r';
    const bool cr_at_end = stopper == end && chars > 0 && stopper[-1] == '\r';
    if (crlf || cr_at_end) --chars;
    if (stopper < end) {
        if (line_too_long(f, chars)) {
            stop = FILTER_TOO_LONG;
            return p;
        }
        if (crlf) *o++ = '\r';
        f.state = FS_TEXT;
        return stopper;
    }
    // The block ends inside the comment.  A comment that already holds more
    // than the token has read its 201st character; one that holds exactly
    // TokenLimit fails at the next byte or at the end of input.
    if (static_cast<size_t>(f.line_len) + chars > static_cast<size_t>(TokenLimit)) {
        stop = FILTER_TOO_LONG;
        return p;
    }
    f.line_len += static_cast<int>(chars);
    if (cr_at_end) f.state = FS_LINE_CR;
    return end;
}

} // namespace

FilterStop filter_block(Filter &f, const char *in, size_t n, char *out, size_t &out_len) {
    const char *p = in;
    const char *end = in + n;
    char *o = out;
    FilterStop stop = FILTER_MORE;

    while (p < end && stop == FILTER_MORE) {
        switch (f.state) {
        case FS_TEXT: {
            const char *q = copy_text(p, end, o);
            if (q == end) {
                p = end;
            } else if (*q == '\0') {
                stop = FILTER_NUL;
                f.nul_offset = f.consumed + static_cast<size_t>(q - in);
            } else {
                p = q + 1;
                f.state = FS_SLASH;
            }
            break;
        }
        case FS_SLASH:
            if (*p == '*') {
                ++p;
                f.state = FS_BLOCK;
            } else if (*p == '/') {
                ++p;
                f.state = FS_LINE;
                f.line_len = 2;
            } else {
                // A lone "/" is text; the byte after it is scanned as text again.
                *o++ = '/';
                f.state = FS_TEXT;
            }
            break;
        case FS_LINE:
        case FS_LINE_CR:
            p = skip_line(f, p, end, o, stop);
            break;
        case FS_BLOCK:
        case FS_STAR:
            p = skipcomments(f, p, end);
            break;
        }
    }
    f.consumed += n;
    out_len = static_cast<size_t>(o - out);
    return stop;
}

FilterStop filter_end(Filter &f, char *out, size_t &out_len) {
    out_len = 0;
    switch (f.state) {
    case FS_TEXT:
        break;
    case FS_SLASH:
        out[out_len++] = '/';
        f.state = FS_TEXT;
        break;
    case FS_LINE:
    case FS_LINE_CR:
        // The end of input is the byte read after the comment, which a
        // carriage return then belongs to; it is one too many when the
        // comment already fills the token.
        if (line_too_long(f, f.state == FS_LINE_CR ? 1 : 0)) return FILTER_TOO_LONG;
        f.state = FS_TEXT;
        break;
    case FS_BLOCK:
    case FS_STAR:
        return FILTER_UNTERMINATED;
    }
    return FILTER_END;
}

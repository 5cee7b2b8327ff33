// The comment filter: removes "/*" ... "*/" block comments and "//" line
// comments from a byte stream, copying everything else unchanged.
//
// The filter removes two forms, "/*" up to "*/" and "//" followed by the
// longest run of bytes that are neither a newline nor NUL; any other byte is
// copied.  A NUL byte outside a block comment ends the text like the end of input does, but
// is told apart so that the program can report it.  A carriage return right
// before a newline is part of the line end: a line comment leaves it with
// the newline.
// Two engines do the work (see FilterEngine in unremark.h).  The portable one
// takes a piece at a time: text is copied sixteen bytes at a time up to the
// next "/" that may open a comment, and block comments are skipped sixteen
// bytes at a time up to their "*/", so no byte costs a trip through the state
// machine of its own.  The chunk walk, further down, takes 64 bytes at a time
// with AVX-512 and leaves to the portable engine what it does not handle.
//
// State: one Filter record (see unremark.h), carried from block to block so
// that a comment may open in one block and close in another.
#include "unremark.h"

#include <cstdint>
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

// Settles a "*" left at the end of the previous block: with the "/" at p
// it closes the comment, otherwise the comment goes on from p.
const char *after_star(Filter &f, const char *p) {
    if (*p == '/') {
        f.state = FS_TEXT;
        return p + 1;
    }
    f.state = FS_BLOCK;
    return p;
}

// Consumes the inside of a block comment from p up to end.  Every byte in it
// is dropped, newlines and NUL bytes included.  The comment closes at the
// first "*/" after the opening "/*"; the "*" of the opening never counts, and
// a "*" not followed by "/" is an ordinary byte, so "**/" closes.  A "*" at
// the end of the block waits in FS_STAR for the first byte of the next.
const char *skipcomments(Filter &f, const char *p, const char *end) {
    if (f.state == FS_STAR) {
        p = after_star(f, p);
        if (f.state == FS_TEXT) return p;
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

// Settles a carriage return left in a line comment at the end of the
// previous block: the newline at p makes it the comment's line end, copied
// with the newline; anything else makes it a character of the comment.
void after_line_cr(Filter &f, const char *p, char *&o, FilterStop &stop) {
    if (*p == '\n') {
        if (line_too_long(f, 0)) {
            stop = FILTER_TOO_LONG;
            return;
        }
        *o++ = '\r';
        f.state = FS_TEXT;
        return;
    }
    ++f.line_len;
    f.state = FS_LINE;
}

// Consumes the inside of a line comment from p up to end, at most to its end:
// the newline or NUL that ends it stays in the stream (a newline is copied as
// text, a NUL ends the text).  A carriage return right before the newline
// belongs to the line end and is copied with it; one at the end of the block
// waits for the next byte to tell.  Sets stop when the comment outgrows the
// token.
const char *skip_line(Filter &f, const char *p, const char *end, char *&o, FilterStop &stop) {
    if (f.state == FS_LINE_CR) {
        after_line_cr(f, p, o, stop);
        if (f.state != FS_LINE) return p;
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

// Settles a "/" held back at the end of the previous block by the byte at p:
// "*" opens a block comment, "/" a line comment (its two slashes counted),
// and anything else makes the "/" text, the byte at p being scanned as text
// again.
const char *after_slash(Filter &f, const char *p, char *&o) {
    if (*p == '*') {
        f.state = FS_BLOCK;
        return p + 1;
    }
    if (*p == '/') {
        f.state = FS_LINE;
        f.line_len = 2;
        return p + 1;
    }
    *o++ = '/';
    f.state = FS_TEXT;
    return p;
}

} // namespace

#if defined(__x86_64__)
#define UNREMARK_CHUNKS 1
#include <immintrin.h>
#endif

#if UNREMARK_CHUNKS
namespace {

// The chunk walk: the filter over 64-byte chunks, for processors with
// AVX-512 BW and VBMI2.  Each chunk is compared once, giving a bit per byte
// for each kind of byte the rules turn on; the comments in the chunk are
// then followed from bit to bit with the bit operations of BMI, and the
// bytes of text are gathered with one compress and stored at once.  A chunk
// in which the state at its start finds nothing (all text, or all inside one
// comment) is taken whole.
//
// A step looks only at the bits that the state at its position listens to,
// from that position on: text listens to the "/" of an opener; a block
// comment to the "*" of a "*/"; a line comment to its line end.  The first
// such bit is the step's event: an opener starts a comment two bytes further
// on (so the "*" of "/*" never closes it, and "/*/" stays open), a "*/"
// starts text two bytes further on, a line end starts text at itself (the
// carriage return of a carriage return and newline, or the newline, is
// copied).  Steps alternate between text and comment, so a step knows which
// state it is in; a step that finds nothing leaves the position past the
// chunk's end, and the walk stops.
//
// Each byte's bits are taken with the byte after it, read by a second load
// one byte further on, so a two-byte token at the chunk's last byte is seen
// in that chunk; its second byte is then skipped at the start of the next
// (the carry).  A chunk is walked only when the byte after it is input,
// never the NUL mark after the block: the last bytes of a block, where a
// token may be cut by the block's end, go through the piece-by-piece filter
// (the loop of filter_block), which keeps such a token's first byte in the
// Filter state.
//
// Two kinds of chunk are left to the piece-by-piece filter, from the state
// at their start: one that holds a NUL byte (which ends the text, unless it
// lies in a block comment), and one where a line comment open at its start
// could reach TokenLimit characters (which ends the run).  A line comment
// that opens in a chunk cannot grow that long before the next chunk's end.

constexpr long ChunkSize = 64;

// The bits of one chunk, a bit per byte, bit 0 the chunk's first byte.
struct ChunkMasks {
    uint64_t openers;       // a "/" before a "*" or a "/"
    uint64_t block_openers; // a "/" before a "*"
    uint64_t closers;       // a "*" before a "/"
    uint64_t line_ends;     // a newline; a carriage return before a newline
    uint64_t nuls;          // a NUL byte
};

// The walk's state at a chunk's start.
struct ChunkState {
    bool comment = false;   // in a comment
    bool block = false;     // in a block comment (else a line comment)
    uint64_t carry = 0;     // bytes at the start that the last token took (0 or 1)
    int64_t line_start = 0; // in a line comment: where its "//" is, from the chunk's start
};

// The walk within a chunk.  Each step's event is a single bit (or nothing);
// the position it leads to is kept as the mask of the bits from there on,
// which the next step's search starts from.
struct Walk {
    uint64_t from;           // the bits from the position the next step starts at
    uint64_t keep;           // the bytes of text found so far
    uint64_t text_events;    // the openers found
    uint64_t comment_events; // the comment ends found
    bool comment;            // in a comment after the last event
    bool block;              // the last comment opened is a block comment
    int64_t line_start;
};

#define CHUNK_TARGET gnu::target("avx512bw,avx512vbmi2,bmi,bmi2,popcnt")

[[CHUNK_TARGET]] inline void chunk_masks(const char *p, ChunkMasks &m) {
    const __m512i here = _mm512_loadu_si512(p);
    const __m512i next = _mm512_loadu_si512(p + 1);
    const __m512i slash = _mm512_set1_epi8('/');
    const __m512i star = _mm512_set1_epi8('*');
    const __m512i newline = _mm512_set1_epi8('\n');
    const uint64_t slashes = _mm512_cmpeq_epi8_mask(here, slash);
    const uint64_t stars = _mm512_cmpeq_epi8_mask(here, star);
    const uint64_t newlines = _mm512_cmpeq_epi8_mask(here, newline);
    const uint64_t returns = _mm512_cmpeq_epi8_mask(here, _mm512_set1_epi8('\r'));
    const uint64_t before_slash = _mm512_cmpeq_epi8_mask(next, slash);
    const uint64_t before_star = _mm512_cmpeq_epi8_mask(next, star);
    const uint64_t before_newline = _mm512_cmpeq_epi8_mask(next, newline);
    m.block_openers = slashes & before_star;
    m.openers = slashes & (before_star | before_slash);
    m.closers = stars & before_slash;
    m.line_ends = newlines | (returns & before_newline);
    m.nuls = _mm512_cmpeq_epi8_mask(here, _mm512_setzero_si512());
}

// A step in text: finds the first opener and keeps the text before it.  The
// comment it opens ends no sooner than two bytes further on: the "*" of "/*"
// never closes it, so "/*/" stays open.
[[CHUNK_TARGET]] inline void text_step(Walk &w, const ChunkMasks &m) {
    const uint64_t event = _blsi_u64(m.openers & w.from);
    const bool found = event != 0;
    w.keep |= w.from & (event - 1); // to the chunk's end when there is no opener
    w.text_events |= event;
    w.comment = found ? true : w.comment;
    w.block = found ? (event & m.block_openers) != 0 : w.block;
    w.line_start = found ? static_cast<int64_t>(_tzcnt_u64(event)) : w.line_start;
    w.from = -(event << 2); // nothing when the opener takes the chunk's last byte or two
}

// A step in a comment: finds its end.  Both ends are looked for, so that the
// kind of the comment chooses between two results rather than starting the
// search: text starts after a "*/", and at a line end itself.
[[CHUNK_TARGET]] inline void comment_step(Walk &w, const ChunkMasks &m) {
    const uint64_t close = _blsi_u64(m.closers & w.from);
    const uint64_t line_end = _blsi_u64(m.line_ends & w.from);
    const uint64_t event = w.block ? close : line_end;
    w.comment_events |= event;
    w.comment = event != 0 ? false : w.comment;
    w.from = w.block ? -(close << 2) : -line_end;
}

// Walks one chunk from the state s at its start.  Returns false when the
// chunk is left to the piece-by-piece filter; otherwise keep holds its bytes
// of text and s the state at the next chunk's start.
[[CHUNK_TARGET]] inline bool walk_chunk(const ChunkMasks &m, ChunkState &s, uint64_t &keep) {
    const bool may_grow_too_long =
        s.comment && !s.block && ChunkSize - 1 - s.line_start >= TokenLimit;
    if (m.nuls != 0 || may_grow_too_long) return false;

    const uint64_t start = -(uint64_t{1} << s.carry);
    const uint64_t listens = !s.comment ? m.openers : s.block ? m.closers : m.line_ends;
    if ((listens & start) == 0) {
        keep = s.comment ? 0 : start;
        s.carry = 0;
        s.line_start -= ChunkSize;
        return true;
    }

    Walk w;
    w.from = start;
    w.keep = 0;
    w.text_events = 0;
    w.comment_events = 0;
    w.comment = s.comment;
    w.block = s.block;
    w.line_start = s.line_start;
    if (s.comment) comment_step(w, m);
    do {
        text_step(w, m);
        comment_step(w, m);
    } while (w.from != 0);
    keep = w.keep;
    s.comment = w.comment;
    s.block = w.block;
    s.line_start = w.line_start - ChunkSize;
    // A token that took the chunk's last byte takes the next chunk's first.
    s.carry = (w.text_events | (w.comment_events & m.closers)) >> 63;
    return true;
}

// Writes the bytes of the chunk at p that keep marks to o, in order, and
// returns the end of what it wrote.  The store writes all 64 bytes; those
// past the kept ones lie within the room the output has (the output never
// runs more than one byte ahead of the input, and the chunk is not the
// block's last 64 bytes) and are overwritten by what follows.
[[CHUNK_TARGET]] inline char *store_kept(const char *p, uint64_t keep, char *o) {
    const __m512i bytes = _mm512_loadu_si512(p);
    _mm512_storeu_si512(o, _mm512_maskz_compress_epi8(keep, bytes));
    return o + _mm_popcnt_u64(keep);
}

// Walks the chunks from p while the byte after each one is input; f is in
// FS_TEXT, FS_BLOCK or FS_LINE.  Returns where the piece-by-piece filter
// goes on, with f holding the state there; o moves along.
[[CHUNK_TARGET]] inline const char *filter_chunks(Filter &f, const char *p, const char *end,
                                                  char *&o) {
    ChunkState s;
    s.comment = f.state != FS_TEXT;
    s.block = f.state == FS_BLOCK;
    s.line_start = -f.line_len;
    char *to = o;
    while (end - p > ChunkSize) {
        ChunkMasks m;
        chunk_masks(p, m);
        ChunkState next = s;
        uint64_t keep;
        if (!walk_chunk(m, next, keep)) break;
        to = store_kept(p, keep, to);
        p += ChunkSize;
        s = next;
    }
    o = to;
    p += s.carry;
    f.state = !s.comment ? FS_TEXT : s.block ? FS_BLOCK : FS_LINE;
    if (f.state == FS_LINE) {
        // Beyond TokenLimit the count no longer matters: the comment is too long.
        const int64_t chars = static_cast<int64_t>(s.carry) - s.line_start;
        f.line_len = static_cast<int>(chars < TokenLimit + 1 ? chars : TokenLimit + 1);
    }
    return p;
}

[[CHUNK_TARGET, gnu::flatten]] const char *filter_chunks_avx512(Filter &f, const char *p,
                                                                const char *end, char *&o) {
    return filter_chunks(f, p, end, o);
}

bool chunks_run_here() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi2") &&
           __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
           __builtin_cpu_supports("popcnt");
}

} // namespace
#endif

namespace {

FilterEngine fastest_engine() {
#if UNREMARK_CHUNKS
    if (chunks_run_here()) return ENGINE_CHUNKS;
#endif
    return ENGINE_PIECES;
}

} // namespace

FilterEngine FilterUsed = fastest_engine();

bool filter_engine_runs(FilterEngine e) {
    switch (e) {
    case ENGINE_PIECES:
        return true;
    case ENGINE_CHUNKS:
#if UNREMARK_CHUNKS
        return chunks_run_here();
#else
        return false;
#endif
    }
    return false;
}

FilterStop filter_block(Filter &f, const char *in, size_t n, char *out, size_t &out_len) {
    const char *p = in;
    const char *end = in + n;
    char *o = out;
    FilterStop stop = FILTER_MORE;

    while (p < end && stop == FILTER_MORE) {
#if UNREMARK_CHUNKS
        if (FilterUsed == ENGINE_CHUNKS &&
            (f.state == FS_TEXT || f.state == FS_BLOCK || f.state == FS_LINE)) {
            p = filter_chunks_avx512(f, p, end, o);
            // The last token may have taken the block's last byte.
            if (p == end) break;
        }
#endif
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
            p = after_slash(f, p, o);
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

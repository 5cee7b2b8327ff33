// The table's line ends, byte-order mark and last line: see linefilter.h.
#include "linefilter.h"

#include <cstring>

namespace {

constexpr unsigned char Bom[3] = {0xEF, 0xBB, 0xBF};

// A CR that no LF follows stays in the text.
void keep_cr(LineFilter *f, char *out, size_t *w) {
    out[(*w)++] = '\r';
    f->lone_cr = true;
}

// Filters one block read from the table, in[0..len), into out and returns
// the bytes written.  Besides the block's own bytes it may write the bytes
// held back from the blocks before (at most two bytes of a byte-order mark
// that was not one, or one CR that no LF followed), so out may start up to
// that many bytes before in: every byte is written after it is read, and
// never past it.
size_t filter_block(LineFilter *f, const char *in, size_t len, char *out) {
    size_t i = 0, w = 0;
    if (f->at_start) {
        while (i < len && f->bom_held < 3 && (unsigned char)in[i] == Bom[f->bom_held]) {
            f->bom_held++;
            i++;
        }
        if (f->bom_held == 3) {
            f->at_start = false; // a byte-order mark: skipped
        } else if (i < len) {
            // Not a byte-order mark after all: its bytes so far are text.
            for (unsigned k = 0; k < f->bom_held; k++)
                out[w++] = (char)Bom[k];
            f->at_start = false;
        } else {
            return 0; // the whole block may still be the start of one
        }
    }
    if (f->cr_held && i < len) {
        if (in[i] != '\n') keep_cr(f, out, &w);
        f->cr_held = false;
    }
    while (i < len) {
        const char *cr = static_cast<const char *>(memchr(in + i, '\r', len - i));
        size_t end = cr ? (size_t)(cr - in) : len;
        if (out + w != in + i) memmove(out + w, in + i, end - i);
        w += end - i;
        i = end;
        if (!cr) break;
        i++; // past the CR
        if (i == len) {
            f->cr_held = true; // the next block tells
            break;
        }
        if (in[i] != '\n') keep_cr(f, out, &w);
    }
    if (w > 0) {
        f->any = true;
        f->last = out[w - 1];
    }
    return w;
}

// The end of the table: what was held back, and the line end of the last
// line when the table does not end with one.  Writes at most 3 bytes.
size_t finish(LineFilter *f, char *out) {
    size_t w = 0;
    if (f->at_start) { // only the start of a byte-order mark, or nothing
        for (unsigned k = 0; k < f->bom_held; k++)
            out[w++] = (char)Bom[k];
        f->at_start = false;
        if (w > 0) {
            f->any = true;
            f->last = out[w - 1];
        }
    }
    // A CR at the very end stands before the line end that the end makes.
    if (f->cr_held || (f->any && f->last != '\n')) {
        out[w++] = '\n';
        f->cr_held = false;
        f->any = true;
        f->last = '\n';
    }
    f->finished = true;
    return w;
}

// Hands on what fits of out[0..n) and keeps the rest (at most 3 bytes) for
// the next call.
size_t hand_on(LineFilter *f, const char *out, size_t n, char *buf, size_t max) {
    size_t now = n < max ? n : max;
    memcpy(buf, out, now);
    f->pend_len = (unsigned char)(n - now);
    f->pend_pos = 0;
    memcpy(f->pend, out + now, n - now);
    return now;
}

} // namespace

size_t linefilter_read(LineFilter *f, RawRead raw, char *buf, size_t max) {
    if (max == 0) return 0;
    if (f->pend_pos < f->pend_len) {
        size_t n = (size_t)(f->pend_len - f->pend_pos);
        if (n > max) n = max;
        memcpy(buf, f->pend + f->pend_pos, n);
        f->pend_pos = (unsigned char)(f->pend_pos + n);
        return n;
    }
    while (!f->ended) {
        // Room for what the block may add in front of its own bytes.
        size_t reserve = f->at_start ? f->bom_held : (f->cr_held ? 1u : 0u);
        size_t got, w;
        if (max > 2) {
            got = raw(buf + reserve, max - reserve);
            if (got == 0) break;
            w = filter_block(f, buf + reserve, got, buf);
            if (w > 0) return w;
        } else {
            // Too little room to read in place: a block of at most max
            // bytes, filtered aside, the overflow kept for the next call.
            char tmp[2 + 2];
            got = raw(tmp + 2, max);
            if (got == 0) break;
            w = filter_block(f, tmp + 2, got, tmp);
            if (w > 0) return hand_on(f, tmp, w, buf, max);
        }
    }
    f->ended = true;
    if (f->finished) return 0;
    char tmp[3];
    size_t w = finish(f, tmp);
    return w > 0 ? hand_on(f, tmp, w, buf, max) : 0;
}

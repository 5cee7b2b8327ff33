// The checked, buffered output stream (see outstream.h).
#include "outstream.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "failure.h"
#include "outfile.h"

namespace {

// The streams flushed before a message, in the order of out_init.
constexpr int MaxStreams = 4;
OutStream *Streams[MaxStreams];
int nStreams = 0;

// Writes the bytes; returns 0 or the errno of the failure.  After a
// failure the stream is dropped: nothing more is written to it.
int write_all(OutStream &s, const char *p, size_t n) {
    while (n > 0 && s.fd >= 0) {
        ssize_t w = write(s.fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            s.fd = -1;
            return errno;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return 0;
}

void report(const OutStream &s, int err) {
    fprintf(stderr, s.fail_fmt, s.label, strerror(err));
}

// A failed write ends the run; the other streams still get what they hold.
[[noreturn]] void write_failed(OutStream &s, int err) {
    report(s, err);
    out_flush_all();
    exit(1);
}

// Empties the buffer; returns 0 or the errno of a failure.
int flush_buffer(OutStream &s) {
    int err = s.len > 0 ? write_all(s, s.buf, s.len) : 0;
    s.len = 0;
    return err;
}

void ensure_buffer(OutStream &s) {
    if (s.buf) return;
    s.buf = static_cast<char *>(malloc(OutStreamBufSize));
    if (!s.buf) {
        fprintf(stderr, "out of memory for an output buffer\n");
        exit(1);
    }
    s.cap = OutStreamBufSize;
}

void enter(OutStream &s) {
    for (int i = 0; i < nStreams; i++)
        if (Streams[i] == &s) return;
    if (nStreams == MaxStreams) {
        fprintf(stderr, "too many output streams\n");
        abort();
    }
    Streams[nStreams++] = &s;
}

} // namespace

void out_init(OutStream &s, int fd, const char *label, const char *fail_fmt) {
    s.fd = fd;
    s.label = label;
    s.fail_fmt = fail_fmt;
    enter(s);
}

void out_open(OutStream &s, const char *path, const char *label) {
    int fd = outfile_open(path);
    if (fd < 0) {
        perror(path);
        exit(1);
    }
    if (s.fd > 2) close(s.fd); // a file opened before for this stream
    s.fd = fd;
    s.label = label;
    enter(s);
}

void out_flush(OutStream &s) {
    ensure_buffer(s);
    if (int err = flush_buffer(s)) write_failed(s, err);
}

void out_spill(OutStream &s, const char *p, size_t n) {
    out_flush(s);
    if (n >= s.cap) {
        if (int err = write_all(s, p, n)) write_failed(s, err);
        return;
    }
    memcpy(s.buf, p, n);
    s.len = n;
}

void out_probe(OutStream &s) {
    if (s.fd >= 0 && write(s.fd, "", 0) < 0) {
        int err = errno;
        s.fd = -1;
        write_failed(s, err);
    }
}

void out_close(OutStream &s) {
    out_flush(s);
    if (s.fd <= 2) return; // standard streams stay open for messages
    // The output is whole: it is put in place now.
    if (int err = outfile_commit(s.fd)) write_failed(s, err);
    if (close(s.fd) != 0) {
        int err = errno;
        s.fd = -1;
        write_failed(s, err);
    }
    s.fd = -1;
}

int out_flush_all() {
    int first = 0;
    for (int i = 0; i < nStreams; i++) {
        OutStream &s = *Streams[i];
        if (int err = flush_buffer(s)) {
            report(s, err);
            if (!first) first = err;
        }
    }
    return first;
}

void out_fmt(OutStream &s, const char *fmt, ...) {
    ensure_buffer(s);
    va_list ap;
    va_start(ap, fmt);
    size_t room = s.cap - s.len;
    int n = vsnprintf(s.buf + s.len, room, fmt, ap);
    va_end(ap);
    if (n < 0) write_failed(s, errno);
    if (static_cast<size_t>(n) < room) {
        s.len += static_cast<size_t>(n);
        return;
    }
    // Did not fit: format again into a buffer of the exact size.
    char *tmp = static_cast<char *>(malloc(static_cast<size_t>(n) + 1));
    if (!tmp) fatal(1, "out of memory for an output line\n");
    va_start(ap, fmt);
    vsnprintf(tmp, static_cast<size_t>(n) + 1, fmt, ap);
    va_end(ap);
    out_mem(s, tmp, static_cast<size_t>(n));
    free(tmp);
}

void out_fields(OutStream &s, const char *texts, size_t stride, const int *lens, int n, char sep,
                const char *end) {
    size_t end_len = strlen(end);
    // Each field and its separator, the end, and the 16 bytes that put_text
    // may write past the last text.
    size_t most = static_cast<size_t>(n) * (stride + 1) + end_len + 16;
    if (most > OutStreamBufSize) {
        for (int i = 0; i < n; i++) {
            out_mem(s, texts + static_cast<size_t>(i) * stride, static_cast<size_t>(lens[i]));
            out_char(s, sep);
        }
        out_mem(s, end, end_len);
        return;
    }
    char *p = out_reserve(s, most);
    for (int i = 0; i < n; i++) {
        p = put_text(p, texts + static_cast<size_t>(i) * stride, static_cast<size_t>(lens[i]));
        *p++ = sep;
    }
    memcpy(p, end, end_len);
    out_commit(s, p + end_len);
}

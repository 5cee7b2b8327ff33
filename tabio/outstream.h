// The checked, buffered output stream of the converters.
//
// A stream collects its bytes in one large buffer and writes them with
// write(2) when the buffer fills, when a message is about to be written
// (see failure.h) and when the stream is closed.  A failed write ends the
// run at once with status 1 and the stream's failure message: a truncated
// output must never pass for a finished one.
//
// Where the state lives: every OutStream is a variable of the program that
// writes it (the script, the memory file, standard output, ...).  out_init
// enters it in a small table kept in outstream.cpp, so that the failure
// routines can flush every stream before a message.  Only the out_*
// routines below change a stream.
#pragma once

#include <cstddef>
#include <cstring>

// The size of a stream's buffer: the most that out_reserve can give.
constexpr size_t OutStreamBufSize = size_t{1} << 20;

struct OutStream {
    char *buf = nullptr; // allocated at the first write, never freed
    size_t len = 0;      // bytes waiting in buf
    size_t cap = 0;
    int fd = -1; // -1: dropped after a write error, or closed
    // The stream in messages, and the message of a failed write or close:
    // printf-style with two %s, the label and the system's reason.
    const char *label = "";
    const char *fail_fmt = "%s: %s\n";
};

// Makes s write to the descriptor fd (standard output or standard error)
// and enters it in the table of streams flushed before messages.
void out_init(OutStream &s, int fd, const char *label, const char *fail_fmt);
// Opens the file `path` through outfile_open (outfile.h: a regular file is
// written aside and put in place only when the run succeeds) and makes s
// write to it from now on (a file opened before for s is closed first).  A file that cannot be
// created ends the run with the system's message for the path, status 1.  The one place where an
// output file is opened.
void out_open(OutStream &s, const char *path, const char *label);
// Writes everything buffered; a failed write ends the run (status 1).
void out_flush(OutStream &s);
// Ends the run as a failed write would (status 1, the stream's failure
// message) when the stream cannot be written at all: closed, or open for
// reading only.  Called before a step that cannot be undone, such as
// putting one output in place before another is written.
void out_probe(OutStream &s);
// Flushes, then puts a file in place (outfile_commit) and closes it
// (standard output and standard error stay open).  Call it when the run
// has succeeded as far as this stream goes.  A failed write, commit or
// close ends the run (status 1).
void out_close(OutStream &s);

// Flushes every stream entered by out_init.  A stream that cannot be
// written is reported with its failure message and dropped; returns 0 or
// the errno of the first failure.  Used by the failure routines.
int out_flush_all();

// Slow path of out_mem: the buffer is full (or not yet allocated).
void out_spill(OutStream &s, const char *p, size_t n);

inline void out_mem(OutStream &s, const char *p, size_t n) {
    if (s.cap - s.len < n) {
        out_spill(s, p, n);
        return;
    }
    memcpy(s.buf + s.len, p, n);
    s.len += n;
}
inline void out_str(OutStream &s, const char *text) {
    out_mem(s, text, strlen(text));
}
inline void out_char(OutStream &s, char c) {
    if (s.len == s.cap) out_flush(s);
    s.buf[s.len++] = c;
}
// A line built in place: out_reserve returns room for at most n bytes in
// the buffer (flushing it first when it has less; n must not exceed
// OutStreamBufSize), the caller writes its bytes there, and out_commit
// takes them up to `end`.  Nothing else may write to s in between.
inline char *out_reserve(OutStream &s, size_t n) {
    if (s.cap - s.len < n) out_flush(s);
    return s.buf + s.len;
}
inline void out_commit(OutStream &s, const char *end) {
    s.len = static_cast<size_t>(end - s.buf);
}

// Copies a text of len characters to p and returns the end of the copy.  A
// short text is copied as one 16-byte block: `text` must have 16 readable
// bytes and p room for 16, of which only the first len count.
inline char *put_text(char *p, const char *text, size_t len) {
    if (len <= 16)
        memcpy(p, text, 16);
    else
        memcpy(p, text, len);
    return p + len;
}

// Writes one line of n fields: field i is the text at texts + i * stride,
// lens[i] characters long (each with at least 16 readable bytes, see
// put_text), followed by `sep`; then `end`.  The line is built in place.
void out_fields(OutStream &s, const char *texts, size_t stride, const int *lens, int n, char sep,
                const char *end);

// printf-style formatting straight into the buffer.
void out_fmt(OutStream &s, const char *fmt, ...) __attribute__((format(printf, 2, 3)));

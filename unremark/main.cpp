// unremark: copies standard input to standard output without its "/* */"
// and "//" comments.  Takes no options; arguments are ignored
// but for --help and --version.
//
// Exit status: 0 when the input ends, 1 when a line comment is too long, a
// NUL byte outside a block comment ends the text (the input is not text:
// UTF-16, a binary file), the input ends inside a block comment, or reading
// or writing fails.
//
// Input is read in large blocks straight from the descriptor and each block's
// surviving text is written before the next read, so the filter also serves
// in an interactive pipeline.  The two buffers below are the only storage.
#include "gnuopts.h"
#include "outfile.h"
#include "unremark.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

constexpr size_t BlockSize = 256 * 1024;

// One byte more than a block each: the NUL mark after the input, and the "/"
// held back from the previous block in front of the output.
char InBuf[BlockSize + 1];
char OutBuf[BlockSize + 1];

constexpr HelpLine Options[] = {{nullptr, nullptr}};
constexpr GnuOptions Help = {
    "unremark",
    "Usage: unremark\n",
    "Copy standard input to standard output without its /* */ and // comments;\n"
    "any other argument is ignored.\n",
    Options,
    "More: man unremark.\n",
    "",
    false,
};

[[noreturn]] void fail(const char *what, int err) {
    if (err)
        fprintf(stderr, "unremark: %s: %s\n", what, strerror(err));
    else
        fprintf(stderr, "unremark: %s\n", what);
    exit(1);
}

// A closed pipe downstream ends the process through SIGPIPE as usual.
void write_all(const char *p, size_t n) {
    while (n > 0) {
        ssize_t done = write(STDOUT_FILENO, p, n);
        if (done < 0) {
            if (errno == EINTR) continue;
            fail("write error", errno);
        }
        p += done;
        n -= static_cast<size_t>(done);
    }
}

size_t read_block() {
    for (;;) {
        ssize_t got = read(STDIN_FILENO, InBuf, BlockSize);
        if (got >= 0) return static_cast<size_t>(got);
        if (errno != EINTR) fail("read error", errno);
    }
}

} // namespace

int main(int argc, char **argv) {
    cmd_gnu_options(argc, argv, Help);
    // A closed standard descriptor reads and writes /dev/null, so nothing
    // this run opens can take its place.
    if (!stdfds_guard()) return 1;
    Filter f;
    FilterStop stop = FILTER_MORE;
    while (stop == FILTER_MORE) {
        size_t n = read_block();
        size_t len = 0;
        if (n == 0) {
            stop = filter_end(f, OutBuf, len);
        } else {
            InBuf[n] = '\0';
            stop = filter_block(f, InBuf, n, OutBuf, len);
        }
        write_all(OutBuf, len);
    }

    if (stop == FILTER_TOO_LONG) {
        char msg[64];
        int len = snprintf(msg, sizeof msg, "Input string too long, limit %d\n", TokenLimit);
        write_all(msg, static_cast<size_t>(len));
        return 1;
    }
    if (stop == FILTER_UNTERMINATED) fail("unterminated comment", 0);
    if (stop == FILTER_NUL) {
        fprintf(stderr, "unremark: NUL byte at offset %llu: input is not text\n", f.nul_offset);
        return 1;
    }
    return 0;
}

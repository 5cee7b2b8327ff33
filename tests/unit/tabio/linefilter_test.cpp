// The line filter against a table of inputs and the text the scanner must
// see, each input fed in every way it can be cut into blocks (for short
// inputs every split; for longer ones every block size), and read back
// with buffers of many sizes, so that every state is crossed at a block
// boundary and at the edge of the caller's buffer.
#include "linefilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The raw table: the input cut at the given block lengths.  A block longer
// than the room asked for is delivered in parts, as read(2) would.
std::string RawText;
std::vector<size_t> RawBlocks;
size_t RawBlock, RawPos, RawCalls, RawCallsAfterEnd;

size_t raw_read(char *buf, size_t max) {
    RawCalls++;
    if (RawPos == RawText.size()) {
        RawCallsAfterEnd++;
        return 0;
    }
    size_t n = std::min(RawBlocks[RawBlock], max);
    std::copy_n(RawText.data() + RawPos, n, buf);
    RawPos += n;
    RawBlocks[RawBlock] -= n;
    if (RawBlocks[RawBlock] == 0) RawBlock++;
    return n;
}

// Runs the filter over the input cut into `blocks`, reading `room` bytes at
// a time, to the end and two calls beyond it.
std::string run(const std::string &input, const std::vector<size_t> &blocks, size_t room) {
    RawText = input;
    RawBlocks = blocks;
    RawBlock = RawPos = RawCalls = RawCallsAfterEnd = 0;
    LineFilter f;
    std::string out;
    std::vector<char> buf(room);
    for (;;) {
        size_t n = linefilter_read(&f, raw_read, buf.data(), room);
        EXPECT_LE(n, room);
        if (n == 0) break;
        out.append(buf.data(), n);
    }
    EXPECT_EQ(linefilter_read(&f, raw_read, buf.data(), room), 0u) << "the end stays the end";
    EXPECT_LE(RawCallsAfterEnd, 1u) << "the reader is not asked again after its end";
    return out;
}

// Every way to cut a text of length n into blocks: bit k of the mask set
// means a cut after byte k.
std::vector<std::vector<size_t>> every_split(size_t n) {
    std::vector<std::vector<size_t>> splits;
    if (n == 0) return {{}};
    for (unsigned long mask = 0; mask < (1ul << (n - 1)); mask++) {
        std::vector<size_t> s;
        size_t start = 0;
        for (size_t k = 0; k + 1 < n; k++)
            if (mask & (1ul << k)) {
                s.push_back(k + 1 - start);
                start = k + 1;
            }
        s.push_back(n - start);
        splits.push_back(s);
    }
    return splits;
}

// Blocks all of one size (the last one shorter).
std::vector<size_t> even_split(size_t n, size_t size) {
    std::vector<size_t> s(n / size, size);
    if (n % size) s.push_back(n % size);
    return s;
}

std::string show(const std::string &s) {
    std::string r;
    for (unsigned char c : s) {
        if (c == '\r')
            r += "\\r";
        else if (c == '\n')
            r += "\\n";
        else if (c >= 0x20 && c < 0x7f)
            r += (char)c;
        else
            r += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
    }
    return r;
}

const std::string Bom = "\xEF\xBB\xBF";

const struct {
    const char *what;
    std::string input, expected;
} Cases[] = {
    {"empty input", "", ""},
    {"plain lines", "@i a\n0\n", "@i a\n0\n"},
    {"CRLF line ends", "@i a\r\n\r\n0\r\n1\r\n", "@i a\n\n0\n1\n"},
    {"CRLF inside a comment", "# note\r\n@i a\r\n", "# note\n@i a\n"},
    {"lone CR stays", "a\rb\n", "a\rb\n"},
    {"CR CR LF drops one", "a\r\r\nb\n", "a\r\nb\n"},
    {"LF CR LF", "a\n\r\n", "a\n\n"},
    {"CR at the end ends the line", "a\r", "a\n"},
    {"CR alone", "\r", "\n"},
    {"empty line then CR at the end", "a\n\r", "a\n\n"},
    {"no final newline", "@i a\n\n0", "@i a\n\n0\n"},
    {"single byte", "x", "x\n"},
    {"newline only", "\n", "\n"},
    {"CRLF without final line end", "a\r\nb", "a\nb\n"},
    {"byte-order mark", Bom + "@c clk\n", "@c clk\n"},
    {"byte-order mark and CRLF", Bom + "a\r\nb\r\n", "a\nb\n"},
    {"byte-order mark only", Bom, ""},
    {"byte-order mark before a CR", Bom + "\r\n", "\n"},
    {"two byte-order marks: the second is text", Bom + Bom + "a\n", Bom + "a\n"},
    {"byte-order mark not at the start", "a" + Bom + "\n", "a" + Bom + "\n"},
    {"byte-order mark on a later line", "a\n" + Bom + "b\n", "a\n" + Bom + "b\n"},
    {"start of a byte-order mark only", "\xEF\xBB", "\xEF\xBB\n"},
    {"start of a byte-order mark, then text", "\xEF\xBBx\n", "\xEF\xBBx\n"},
    {"start of a byte-order mark, then CR LF", "\xEF\r\n", "\xEF\n"},
    {"NUL and high bytes pass", std::string("a\0\xff\r\n", 5), std::string("a\0\xff\n", 4)},
};

TEST(LineFilter, EveryInputInEverySplit) {
    const size_t rooms[] = {1, 2, 3, 4, 5, 7, 64, 8192};
    for (const auto &c : Cases) {
        SCOPED_TRACE(std::string(c.what) + ": \"" + show(c.input) + "\"");
        std::vector<std::vector<size_t>> splits;
        if (c.input.size() <= 12) {
            splits = every_split(c.input.size());
        } else {
            for (size_t size = 1; size <= c.input.size(); size++)
                splits.push_back(even_split(c.input.size(), size));
        }
        for (const auto &split : splits)
            for (size_t room : rooms) {
                std::string got = run(c.input, split, room);
                if (got != c.expected) {
                    std::string cuts;
                    for (size_t b : split)
                        cuts += std::to_string(b) + " ";
                    ADD_FAILURE() << "blocks " << cuts << "room " << room << ": got \"" << show(got)
                                  << "\", expected \"" << show(c.expected) << "\"";
                    break;
                }
            }
    }
}

// A large table of CRLF rows, read with a room the size of a scanner's
// buffer: the same text as the LF table, line for line.
TEST(LineFilter, LargeCrlfTableReadsAsItsLfTwin) {
    std::string crlf, lf;
    for (int row = 0; row < 20000; row++) {
        std::string line = std::to_string(row % 2) + " 0x" + std::to_string(row);
        crlf += line + "\r\n";
        lf += line + "\n";
    }
    for (size_t block : {4096, 8191, 65536})
        EXPECT_EQ(run(Bom + crlf, even_split(crlf.size() + 3, block), 8192), lf)
            << "block " << block;
}

} // namespace

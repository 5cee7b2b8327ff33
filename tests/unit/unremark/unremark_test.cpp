// Differential test of the block filter against a plain model of the
// scanner: one byte at a time through a pushback stack, a token buffer that
// holds 200 characters, longest match between the two rules, and the comment
// skipper reading straight from the input.  Both run on generated inputs that
// crowd the bytes the rules care about; the block filter is fed in pieces of
// many sizes so that every state is crossed at a block boundary.  Every
// engine of the filter that this processor runs is compared with the model:
// the 64-byte chunk walk gets inputs whose texts and comments run over many
// chunks and put each token at every place of a chunk.
#include "unremark.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Outcome {
    std::string text;
    FilterStop how; // FILTER_END, FILTER_NUL, FILTER_TOO_LONG or FILTER_UNTERMINATED
    unsigned long long nul_offset = 0; // with FILTER_NUL: where the NUL byte is
};

bool operator==(const Outcome &a, const Outcome &b) {
    return a.text == b.text && a.how == b.how && a.nul_offset == b.nul_offset;
}

void PrintTo(const Outcome &o, std::ostream *os) {
    *os << "how=" << o.how << " nul_offset=" << o.nul_offset << " text=\"";
    for (unsigned char c : o.text) {
        if (c >= 0x20 && c < 0x7f && c != '\\')
            *os << c;
        else
            *os << "\\x"
                << "0123456789abcdef"[c >> 4] << "0123456789abcdef"[c & 15];
    }
    *os << '"';
}

// The scanner as a byte-at-a-time machine.  get() returns the next byte, or
// EndOfInput once the input is exhausted; the scanner itself sees both the
// end and a NUL byte as the value 0, and a NUL byte is reported with its
// offset.  A carriage return that a newline follows ends a line comment as
// the newline does and is not counted in it.
class Model {
  public:
    explicit Model(const std::string &in) : in_(in) {}

    Outcome run() {
        for (;;) {
            // Read while some rule can still match; remember the longest match.
            std::vector<int> tok;
            std::vector<size_t> offsets; // of each byte of tok
            size_t match = 0;
            for (;;) {
                int c = get();
                tok.push_back(c);
                offsets.push_back(last_offset_);
                if (tok.size() > static_cast<size_t>(TokenLimit)) {
                    out_ += "Input string too long, limit 200\n";
                    return {out_, FILTER_TOO_LONG};
                }
                if (c == '\r' && tok.size() > 2 && tok[1] == '/' && can_match(tok)) {
                    // Peek at the byte after the carriage return.
                    int next = get();
                    unget(next);
                    if (next == '\n') {
                        match = tok.size() - 1;
                        break;
                    }
                }
                bool viable = can_match(tok);
                if (viable && is_match(tok)) match = tok.size();
                if (!viable || (tok.size() == 2 && tok[1] == '*')) break;
            }
            for (size_t i = tok.size(); i > match; --i)
                unget(tok[i - 1], offsets[i - 1]);
            if (match == 2 && tok[1] == '*') {
                if (!skip_block()) return {out_, FILTER_UNTERMINATED};
                continue;
            }
            if (match > 0) continue; // a line comment: dropped
            int c = get();
            if (c == EndOfInput) return {out_, FILTER_END};
            if (c == 0) return {out_, FILTER_NUL, last_offset_};
            out_ += static_cast<char>(c);
        }
    }

  private:
    static constexpr int EndOfInput = -1;

    static int value(int c) { return c == EndOfInput ? 0 : c; }

    // Whether tok is a prefix of "/*" or of a line comment, whose body is
    // any run of bytes other than newline and 0.
    static bool can_match(const std::vector<int> &tok) {
        if (value(tok[0]) != '/') return false;
        if (tok.size() == 1) return true;
        if (tok[1] == '*') return tok.size() == 2;
        if (tok[1] != '/') return false;
        for (size_t i = 2; i < tok.size(); ++i)
            if (value(tok[i]) == '\n' || value(tok[i]) == 0) return false;
        return true;
    }

    static bool is_match(const std::vector<int> &tok) { return tok.size() >= 2; }

    // Reads through the closing "*/"; false when the input ends first.
    bool skip_block() {
        for (;;) {
            int c;
            do {
                c = get();
                if (c == EndOfInput) return false;
            } while (c != '*');
            c = get();
            if (c == EndOfInput) return false;
            if (c == '/') return true;
            unget(c);
        }
    }

    // Each byte read remembers its offset in the input, also through the
    // pushback stack.
    int get() {
        if (!back_.empty()) {
            auto [c, offset] = back_.back();
            back_.pop_back();
            last_offset_ = offset;
            return c;
        }
        last_offset_ = pos_;
        if (pos_ < in_.size()) return static_cast<unsigned char>(in_[pos_++]);
        return EndOfInput;
    }

    void unget(int c, size_t offset) { back_.push_back({c, offset}); }
    void unget(int c) { unget(c, last_offset_); }

    const std::string &in_;
    size_t pos_ = 0;
    size_t last_offset_ = 0;
    std::vector<std::pair<int, size_t>> back_;
    std::string out_;
};

// Small fixed generator, so that the inputs are the same on every platform.
struct Rng {
    uint64_t s;
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<uint32_t>(s >> 11);
    }
    size_t below(size_t n) { return next() % n; }
};

// The engines of the filter that this processor runs.
std::vector<FilterEngine> engines_here() {
    std::vector<FilterEngine> engines;
    for (FilterEngine e : {ENGINE_PIECES, ENGINE_CHUNKS})
        if (filter_engine_runs(e)) engines.push_back(e);
    return engines;
}

const char *engine_name(FilterEngine e) {
    return e == ENGINE_CHUNKS ? "chunks" : "pieces";
}

// Makes filter_block use one engine while it lives.
class UsingEngine {
  public:
    explicit UsingEngine(FilterEngine e) : saved_(FilterUsed) { FilterUsed = e; }
    ~UsingEngine() { FilterUsed = saved_; }

  private:
    FilterEngine saved_;
};

// Runs the block filter over in, cut into pieces whose sizes come from
// piece(); each piece sits in a buffer of its own, NUL mark included, and
// gets an output buffer of exactly the documented size.
template <class Piece> Outcome run_filter(const std::string &in, Piece piece) {
    Filter f;
    Outcome got{"", FILTER_MORE};
    size_t pos = 0;
    while (got.how == FILTER_MORE) {
        size_t len = 0;
        if (pos == in.size()) {
            std::vector<char> out(1);
            got.how = filter_end(f, out.data(), len);
            got.text.append(out.data(), len);
            break;
        }
        size_t n = std::min(piece(), in.size() - pos);
        std::vector<char> buf(in.begin() + static_cast<long>(pos),
                              in.begin() + static_cast<long>(pos + n));
        buf.push_back('\0');
        std::vector<char> out(n + 1);
        got.how = filter_block(f, buf.data(), n, out.data(), len);
        got.text.append(out.data(), len);
        pos += n;
    }
    if (got.how == FILTER_TOO_LONG) got.text += "Input string too long, limit 200\n";
    if (got.how == FILTER_NUL) got.nul_offset = f.nul_offset;
    return got;
}

// An input built from the bytes the rules turn on, with runs that bring a
// line comment close to the token limit.
std::string generate(Rng &rng) {
    static const std::string atoms[] = {
        "/", "*", "\n", std::string(1, '\0'), "\r", "a", "\xff", "//", "/*", "*/", "\r\n"};
    std::string s;
    size_t parts = 1 + rng.below(40);
    for (size_t i = 0; i < parts; ++i) {
        size_t pick = rng.below(17);
        if (pick < 11) {
            s += atoms[pick];
        } else if (pick == 11) {
            s.append(190 + rng.below(20), 'a'); // a run that crosses the limit
        } else if (pick == 12) {
            // A line comment of 196 to 203 characters, then a newline, a NUL,
            // one more slash or a carriage return and a newline.
            static const std::string enders[] = {"\n", std::string(1, '\0'), "/", "\r\n"};
            s += "//";
            s.append(194 + rng.below(8), "x*/\r\xff"[rng.below(5)]);
            s += enders[rng.below(4)];
        } else if (pick == 13) {
            // Text or a comment body long enough for the sixteen-byte steps,
            // where lone slashes, stars and their pairs fall at every place
            // of a step.
            size_t len = 10 + rng.below(50);
            for (size_t k = 0; k < len; ++k)
                s += "aaa/* \r\n"[rng.below(9)];
        } else if (pick == 14) {
            // A block comment whose body crowds stars and slashes.
            s += "/*";
            size_t len = rng.below(60);
            for (size_t k = 0; k < len; ++k)
                s += "*a/ "[rng.below(4)];
            s += "*/";
        } else {
            s.append(1 + rng.below(8), "a*/\n"[rng.below(4)]);
        }
    }
    return s;
}

// A longer input: runs of text and comments, many of them longer than a
// chunk of 64 bytes, line comments near the token limit, NUL bytes inside
// block comments, and now and then one outside.
std::string generate_long(Rng &rng) {
    std::string s;
    size_t parts = 1 + rng.below(30);
    for (size_t i = 0; i < parts; ++i) {
        size_t pick = rng.below(20);
        if (pick < 6) {
            size_t len = 1 + rng.below(150);
            for (size_t k = 0; k < len; ++k)
                s += "aaaaaaaa a/b\r\n*"[rng.below(16)];
        } else if (pick < 10) {
            s += "/*";
            size_t len = rng.below(rng.below(2) ? 20 : 200);
            for (size_t k = 0; k < len; ++k)
                s += std::string("*a/ \n\r\0x", 8)[rng.below(8)];
            s += "*/";
        } else if (pick < 14) {
            static const std::string enders[] = {"\n", "\r\n", std::string(1, '\0'), "/", ""};
            s += "//";
            size_t len = rng.below(2) ? rng.below(60) : 190 + rng.below(20);
            for (size_t k = 0; k < len; ++k)
                s += "x*/\r"[rng.below(4)];
            s += enders[rng.below(rng.below(8) ? 2 : 5)];
        } else if (pick < 19) {
            static const std::string atoms[] = {"/",  "*",  "\n",   "\r", "//",
                                                "/*", "*/", "\r\n", "**/"};
            s += atoms[rng.below(9)];
        } else if (rng.below(4) == 0) {
            s += '\0';
        }
    }
    return s;
}

// Compares every engine with the model on inputs from generate, each fed in
// one block, in pieces of size(round) bytes and in random pieces of up to
// `longest` bytes.  The inputs must reach every way a run can end, the token
// limit included.
template <class Generate, class Size>
void agree_on_generated(uint64_t seed, int rounds, Generate generate, Size size, size_t longest) {
    Rng rng{seed};
    bool seen[5] = {};
    for (int round = 0; round < rounds; ++round) {
        std::string in = generate(rng);
        Outcome want = Model(in).run();
        seen[want.how] = true;
        const size_t sized = size(round);
        for (FilterEngine e : engines_here()) {
            UsingEngine use(e);
            const char *name = engine_name(e);
            Outcome whole = run_filter(in, [&] { return in.size(); });
            ASSERT_EQ(want, whole) << "round " << round << ", " << name << ", input in one block";

            Outcome pieces = run_filter(in, [&] { return sized; });
            ASSERT_EQ(want, pieces)
                << "round " << round << ", " << name << ", input in pieces of " << sized;

            Outcome random =
                run_filter(in, [&] { return 1 + rng.below(rng.below(2) ? 8 : longest); });
            ASSERT_EQ(want, random)
                << "round " << round << ", " << name << ", input in random pieces";
        }
    }
    EXPECT_TRUE(seen[FILTER_END]);
    EXPECT_TRUE(seen[FILTER_NUL]);
    EXPECT_TRUE(seen[FILTER_TOO_LONG]);
    EXPECT_TRUE(seen[FILTER_UNTERMINATED]);
}

// Short inputs crowded with the bytes the rules turn on, also fed one byte
// a block.
TEST(UnremarkFilter, AgreesWithByteModelOnGeneratedInputs) {
    agree_on_generated(
        0x5eed1234abcdULL, 20000, generate, [](int) { return size_t{1}; }, 300);
}

// Long texts and comments, also fed in pieces of every size from 1 to 200
// (a size per round).
TEST(UnremarkFilter, AgreesWithByteModelOnLongTextsAndComments) {
    agree_on_generated(
        0x1234c0ffeeULL, 4000, generate_long,
        [](int round) { return 1 + static_cast<size_t>(round) % 200; }, 400);
}

// Each token the rules turn on, at every place of the first three chunks
// of a block and across the end of a block of 64, 65 or 127 bytes.
TEST(UnremarkFilter, TokensAtEveryPlaceOfAChunk) {
    const std::string tail = std::string(70, 'b') + "/* x */" + std::string(70, 'c') + "\n";
    const std::string constructs[] = {"/* c */ t",
                                      "// c\n t",
                                      "// c\r\n t",
                                      "*/ t",
                                      "/ t",
                                      "* t",
                                      "\r\n t",
                                      "/\r\n",
                                      "//\r\n",
                                      "/**/",
                                      "/*/ x */",
                                      "**/",
                                      "/*" + std::string(100, '*') + "/",
                                      "// c\r",
                                      "//" + std::string(196, 'x') + "\r\n",
                                      "//" + std::string(197, 'x') + "\n",
                                      "//" + std::string(197, 'x') + "\r\n",
                                      "//" + std::string(198, 'x') + "\n",
                                      "//" + std::string(199, 'x') + "\r\n"};
    for (const std::string &construct : constructs) {
        for (const std::string inside : {"", "/* open ", "// open "}) {
            for (size_t at = inside.size(); at < 200; ++at) {
                std::string in = inside + std::string(at - inside.size(), 't') + construct + tail;
                Outcome want = Model(in).run();
                for (FilterEngine e : engines_here()) {
                    UsingEngine use(e);
                    for (size_t size : {in.size(), size_t{64}, size_t{65}, size_t{127}}) {
                        Outcome got = run_filter(in, [&] { return size; });
                        ASSERT_EQ(want, got) << engine_name(e) << ", construct "
                                             << ::testing::PrintToString(construct) << " at " << at
                                             << " after \"" << inside << "\", pieces of " << size;
                    }
                }
            }
        }
    }
}

// The model itself must show the rules' known results, or agreeing with it
// would prove little.
TEST(UnremarkFilter, ModelKeepsTheDocumentedResults) {
    using namespace std::string_literals;
    struct Case {
        std::string in, out;
        FilterStop how;
        unsigned long long nul_offset = 0;
    };
    const std::string tooLong = "Input string too long, limit 200\n";
    const std::string c198 = "//" + std::string(196, 'x');
    const std::string c199 = "//" + std::string(197, 'x');
    const std::string c200 = c199 + "x";
    const Case cases[] = {
        {"a /* b */ c", "a  c", FILTER_END},
        {"/**/ /***/ /* 2*3/4 */x", "  x", FILTER_END},
        {"/*/ x */y", "y", FILTER_END},
        {"// a /* b\nc */ d", "\nc */ d", FILTER_END},
        {"a/b/", "a/b/", FILTER_END},
        {"a\0b"s, "a", FILTER_NUL, 1},
        {"\0"s, "", FILTER_NUL, 0},
        {"a/\0"s, "a/", FILTER_NUL, 2},
        {"a// x\0\nb"s, "a", FILTER_NUL, 5},
        {"/*\0*/b"s, "b", FILTER_END},
        {"k/* x *", "k", FILTER_UNTERMINATED},
        {"t" + c199 + "\nu", "t\nu", FILTER_END},
        {"t" + c199, "t", FILTER_END},
        {"t" + c200 + "\nu", "t" + tooLong, FILTER_TOO_LONG},
        {"t" + c200, "t" + tooLong, FILTER_TOO_LONG},
        {"t" + c200 + "\0"s, "t" + tooLong, FILTER_TOO_LONG},
        // A carriage return right before a newline is part of the line end:
        // it stays, and it is not counted in the comment.
        {"x = 1; // note\r\ny\r\n", "x = 1; \r\ny\r\n", FILTER_END},
        {"//\r\n", "\r\n", FILTER_END},
        {"a // b\rc\n", "a \n", FILTER_END},
        {"a // b\r", "a ", FILTER_END},
        {"a // b\r\0"s, "a ", FILTER_NUL, 7},
        {"t" + c199 + "\r\nu", "t\r\nu", FILTER_END},
        {"t" + c200 + "\r\nu", "t" + tooLong, FILTER_TOO_LONG},
        {"t" + c198 + "\r\r\nu", "t\r\nu", FILTER_END},
        {"t" + c199 + "\rx\n", "t" + tooLong, FILTER_TOO_LONG},
        {"t" + c199 + "\r", "t" + tooLong, FILTER_TOO_LONG},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("input " + ::testing::PrintToString(c.in));
        Outcome want{c.out, c.how, c.nul_offset};
        EXPECT_EQ(want, Model(c.in).run());
        EXPECT_EQ(want, run_filter(c.in, [&] { return c.in.size(); }));
        EXPECT_EQ(want, run_filter(c.in, [] { return size_t{1}; }));
    }
}

} // namespace

// unremark: the comment filter proper, free of any input or output so that
// the program and its tests drive the same code.
//
// The filter is a state machine fed with blocks of input as they arrive.
// All of its state lives in one Filter record that only filter_block and
// filter_end write; the caller owns the input and output buffers and does
// all reading and writing.
#pragma once

#include <cstddef>

// Line-comment limit: a line comment of this many characters, its two
// slashes counted and its line end (newline, or carriage return and
// newline) not, ends the run, whatever would have ended the comment; one
// character fewer passes.
constexpr int TokenLimit = 200;

enum FilterState : unsigned char {
    FS_TEXT,    // copying text
    FS_SLASH,   // text, after a "/" that is not written yet
    FS_LINE,    // inside a line comment
    FS_LINE_CR, // inside a line comment, after a carriage return that ends
                // the line if a newline follows
    FS_BLOCK,   // inside a block comment
    FS_STAR,    // inside a block comment, right after a "*"
};

enum FilterStop {
    FILTER_MORE,        // every byte consumed: feed the next block
    FILTER_END,         // the end of input ended the text
    FILTER_NUL,         // a NUL byte outside a block comment ended the text
    FILTER_TOO_LONG,    // a line comment outgrew TokenLimit
    FILTER_UNTERMINATED // the input ended inside a block comment
};

struct Filter {
    FilterState state = FS_TEXT;
    int line_len = 0;                  // characters of the open line comment, slashes counted
    unsigned long long consumed = 0;   // input bytes of the blocks before this one
    unsigned long long nul_offset = 0; // after FILTER_NUL: the NUL byte's offset in the input
};

// Filters the n bytes at in and writes the text that survives to out, which
// must have room for n + 1 bytes (a "/" held back from the previous block may
// come first); out_len receives the number of bytes written.  in[n] must be a
// NUL byte: the scan for the next "/" uses it as its stop mark.  After any
// result other than FILTER_MORE the run is over and the rest of the input is
// not looked at.
FilterStop filter_block(Filter &f, const char *in, size_t n, char *out, size_t &out_len);

// The ways filter_block can go through a block.  They give the same results
// and differ in speed only.
enum FilterEngine {
    ENGINE_PIECES, // a piece at a time (a run of text, a comment), sixteen bytes
                   // a step where the processor has SSE2: runs everywhere
    ENGINE_CHUNKS, // 64-byte chunks, their comments followed from bit to bit
                   // of masks made once per chunk, on processors with
                   // AVX-512 BW and VBMI2
};

// The engine filter_block uses: at the start of the program the fastest one
// that this processor runs.  Set it only to one that filter_engine_runs
// accepts.
extern FilterEngine FilterUsed;

// Whether this processor runs the engine.
bool filter_engine_runs(FilterEngine e);

// Ends the input: writes what was held back (at most one byte) to out and
// says how the text ended: FILTER_END, FILTER_TOO_LONG or FILTER_UNTERMINATED.
FilterStop filter_end(Filter &f, char *out, size_t &out_len);

// The inner sum of the check code: key XOR word over a run of big-endian
// words whose keys do not wrap.  The plain loop is the definition; the vector
// versions compute the same 32-bit sum 16, 32 or 64 words at a time on
// processors that have the instructions, chosen once per run of the program.
// They are written with the compiler's vector types, one body for every
// width; how they keep to the definition is told with them below.
#include "tcc.h"

#include <algorithm>
#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#define TCC_X86_KERNELS 1
#endif

namespace {

uint32_t addRunPlain(const uint8_t *words, uint32_t nwords, uint32_t key, uint32_t sum) {
    for (uint32_t i = 0; i < nwords; ++i) {
        const uint32_t word = (uint32_t{words[2 * i]} << 8) | words[2 * i + 1];
        sum += (key + i) ^ word;
    }
    return sum;
}

bool alwaysRuns() {
    return true;
}

#if TCC_X86_KERNELS

// One register of 16-bit lanes of each width, and as many 32-bit lanes.
typedef uint16_t Lanes8x16 __attribute__((vector_size(16)));
typedef uint16_t Lanes16x16 __attribute__((vector_size(32)));
typedef uint16_t Lanes32x16 __attribute__((vector_size(64)));
typedef uint32_t Lanes8x32 __attribute__((vector_size(32)));
typedef uint32_t Lanes16x32 __attribute__((vector_size(64)));
typedef uint32_t Lanes32x32 __attribute__((vector_size(128)));

// A vector run adder takes a turn of two registers of words, each with
// sums of its own so that the two need not wait for each other.
//
// The words are loaded as they lie in memory, so each 16-bit lane holds a
// word with its two bytes swapped; the keys are kept swapped the same way,
// and the XOR of the two is the wanted value v with its bytes swapped: its
// low byte is v's high byte a, its high byte v's low byte b.  Two 16-bit sums
// per lane then give v's sum 256 * sum(a) + sum(b) without loss: `bytes`, the
// sum of the lanes shifted down (sum(b), at most 255 a turn), and `values`,
// the sum of the lanes themselves (256 * sum(b) + sum(a)), which may wrap,
// since sum(a) = values - 256 * sum(b) modulo 2^16 is exact while it stays
// below 2^16.  Both stay exact for kMaxTurns turns; then they are added into
// the 32-bit sum and start again from zero.
//
// The swapped keys advance by adding the turn's width to their high byte (the
// key's low byte).  That byte overflows in every lane at once when the first
// key of a turn is a multiple of the turn's width, as 256 is: each overflow
// then adds one to the lanes' low byte (the key's high byte).  A run is
// therefore taken as one masked turn up to the first such key, whole turns,
// and one masked turn over its last words; a run too short for that goes
// through the plain loop.
constexpr uint32_t kMaxTurns = 256;

template <class Lanes> struct TurnSums {
    Lanes values[2] = {};
    Lanes bytes[2] = {};
    uint32_t turns = 0;
};

// The lane numbers of a turn, 0 .. kTurn - 1.
template <uint32_t kTurn> struct TurnLanes {
    uint16_t lanes[kTurn];
    constexpr TurnLanes() : lanes() {
        for (uint32_t i = 0; i < kTurn; ++i)
            lanes[i] = static_cast<uint16_t>(i);
    }
};

// The swapped keys of a turn's two registers from key on, one per lane.
template <class Lanes>
[[gnu::always_inline]] inline void setSwappedKeys(Lanes (&keys)[2], uint32_t key) {
    // A turn has as many words as a register has bytes.
    alignas(64) static constexpr TurnLanes<sizeof(Lanes)> kLaneNumbers;
    __builtin_memcpy(keys, kLaneNumbers.lanes, sizeof keys);
    for (Lanes &k : keys) {
        k += static_cast<uint16_t>(key);
        k = (k << 8) | (k >> 8);
    }
}

// Adds one turn of two registers of words; lanes whose mask is 0 add nothing.
template <class Lanes>
[[gnu::always_inline]] inline void addTurn(TurnSums<Lanes> &s, const uint8_t *words,
                                           const Lanes (&keys)[2], const Lanes (&mask)[2]) {
    for (int half = 0; half < 2; ++half) {
        Lanes x;
        __builtin_memcpy(&x, words + half * sizeof(Lanes), sizeof x);
        x = (x ^ keys[half]) & mask[half];
        s.values[half] += x;
        s.bytes[half] += x >> 8;
    }
    ++s.turns;
}

// Adds the turn sums into the 32-bit sum and clears them.
template <class Lanes, class Wide>
[[gnu::always_inline]] inline uint32_t addTurnSums(TurnSums<Lanes> &s, uint32_t sum) {
    Wide total = {};
    for (int half = 0; half < 2; ++half) {
        const Lanes high = s.values[half] - (s.bytes[half] << 8);
        total += __builtin_convertvector(high, Wide) * 256u +
                 __builtin_convertvector(s.bytes[half], Wide);
    }
    for (size_t i = 0; i < sizeof(Lanes) / 2; ++i)
        sum += total[i];
    s = TurnSums<Lanes>{};
    return sum;
}

// The masks of a partial turn: kTurn lanes of zeros, kTurn of ones, kTurn
// of zeros.  The kTurn lanes from 2 kTurn - n on keep a turn's first n
// words; those from n on keep its last n words.
template <uint32_t kTurn> struct TurnMasks {
    uint16_t lanes[3 * kTurn];
    constexpr TurnMasks() : lanes() {
        for (uint32_t i = kTurn; i < 2 * kTurn; ++i)
            lanes[i] = 0xFFFF;
    }
};

template <class Lanes, uint32_t kTurn>
[[gnu::always_inline]] inline void loadMask(Lanes (&mask)[2], uint32_t at) {
    alignas(64) static constexpr TurnMasks<kTurn> kMasks;
    __builtin_memcpy(mask, kMasks.lanes + at, sizeof mask);
}

template <class Lanes, class Wide>
[[gnu::always_inline]] inline uint32_t addRunVector(const uint8_t *words, uint32_t nwords,
                                                    uint32_t key, uint32_t sum) {
    constexpr uint32_t kLanes = sizeof(Lanes) / 2;
    constexpr uint32_t kTurn = 2 * kLanes; // words a turn
    if (nwords < 2 * kTurn) return addRunPlain(words, nwords, key, sum);
    TurnSums<Lanes> s;
    Lanes mask[2];

    // Up to the first key that is a multiple of kTurn.
    const uint32_t head = (kTurn - key % kTurn) % kTurn;
    if (head > 0) {
        Lanes keys[2];
        setSwappedKeys(keys, key);
        loadMask<Lanes, kTurn>(mask, 2 * kTurn - head);
        addTurn(s, words, keys, mask);
        words += 2 * head;
        key += head;
        nwords -= head;
    }

    const Lanes all = Lanes{} + 0xFFFF;
    const Lanes whole[2] = {all, all};
    Lanes keys[2];
    setSwappedKeys(keys, key);
    for (uint32_t turns = nwords / kTurn; turns > 0;) {
        // The turns until the key's low byte overflows.
        const uint32_t chunk = std::min(turns, (256 - key % 256) / kTurn);
        if (s.turns + chunk > kMaxTurns) sum = addTurnSums<Lanes, Wide>(s, sum);
#pragma GCC unroll 16
        for (uint32_t t = 0; t < chunk; ++t) {
            addTurn(s, words, keys, whole);
            words += 2 * kTurn;
            for (Lanes &k : keys)
                k += static_cast<uint16_t>(kTurn << 8);
        }
        key += chunk * kTurn;
        turns -= chunk;
        if (key % 256 == 0)
            for (Lanes &k : keys)
                k += 1;
    }

    // The last kTurn words of the run, of which the first ones are counted.
    const uint32_t tail = nwords % kTurn;
    if (tail > 0) {
        const uint32_t back = kTurn - tail;
        Lanes lastKeys[2];
        setSwappedKeys(lastKeys, key - back);
        loadMask<Lanes, kTurn>(mask, tail);
        if (s.turns + 1 > kMaxTurns) sum = addTurnSums<Lanes, Wide>(s, sum);
        addTurn(s, words - 2 * back, lastKeys, mask);
    }
    return addTurnSums<Lanes, Wide>(s, sum);
}

__attribute__((target("sse2"))) uint32_t addRunSse2(const uint8_t *words, uint32_t nwords,
                                                    uint32_t key, uint32_t sum) {
    return addRunVector<Lanes8x16, Lanes8x32>(words, nwords, key, sum);
}

[[maybe_unused]] __attribute__((target("avx2"))) uint32_t
addRunAvx2(const uint8_t *words, uint32_t nwords, uint32_t key, uint32_t sum) {
    return addRunVector<Lanes16x16, Lanes16x32>(words, nwords, key, sum);
}

[[maybe_unused]] __attribute__((target("avx512bw"))) uint32_t
addRunAvx512(const uint8_t *words, uint32_t nwords, uint32_t key, uint32_t sum) {
    return addRunVector<Lanes32x16, Lanes32x32>(words, nwords, key, sum);
}

[[maybe_unused]] bool runsAvx512() {
    return __builtin_cpu_supports("avx512bw");
}

bool runsSse2() {
    return __builtin_cpu_supports("sse2");
}

[[maybe_unused]] bool runsAvx2() {
    return __builtin_cpu_supports("avx2");
}

#endif

} // namespace

// Fastest first: the first one this processor runs is used.  Benchmark builds
// hold tccsum to a slower path on any processor: TCC_WITHOUT_AVX512 to AVX2,
// TCC_WITHOUT_AVX2 (which implies the former) to SSE2.
const TccKernel tccKernels[] = {
#if TCC_X86_KERNELS
#if !defined(TCC_WITHOUT_AVX512) && !defined(TCC_WITHOUT_AVX2)
    {"avx512", addRunAvx512, runsAvx512},
#endif
#if !defined(TCC_WITHOUT_AVX2)
    {"avx2", addRunAvx2, runsAvx2},
#endif
    {"sse2", addRunSse2, runsSse2},
#endif
    {"plain", addRunPlain, alwaysRuns},
};
const size_t tccKernelCount = sizeof tccKernels / sizeof tccKernels[0];

namespace {

// The adder chosen on first use.  A plain atomic rather than a function-local
// static: the guard of such a static would pull in the C++ runtime library,
// whose loading costs a short run like tccsum's more than its checksum saves.
// Two threads choosing at once choose the same adder.
std::atomic<TccRunAdder> chosenAdder{nullptr};

} // namespace

TccRunAdder tccChosenRunAdder() {
    TccRunAdder adder = chosenAdder.load(std::memory_order_relaxed);
    if (adder == nullptr) {
        adder = addRunPlain;
        for (const TccKernel &k : tccKernels) {
            if (k.runsHere()) {
                adder = k.addRun;
                break;
            }
        }
        chosenAdder.store(adder, std::memory_order_relaxed);
    }
    return adder;
}

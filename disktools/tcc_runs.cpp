// The inner sum of the check code: key XOR word over a run of big-endian
// words whose keys do not wrap.  The plain loop is the definition; the vector
// versions compute the same 32-bit sum 32, 16 or 8 words at a time on
// processors that have the instructions, chosen once per run of the program.
//
// How the vector versions keep to the definition: every key of a run is at
// most 0xFFF0, so a key and a word both fit a 16-bit lane and so does their
// XOR.  Flipping the top bit of that value (done once, in the keys) turns the
// unsigned range 0 .. 65535 into the signed range -32768 .. 32767, so the
// signed multiply-add of pairs against ones adds two of them into a 32-bit
// lane without loss.  The lanes may wrap: the sum is only ever taken modulo
// 2^32.  Adding back 32768 for every word undoes the flip.
#include "tcc.h"

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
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

constexpr uint32_t kFlip = 0x8000; // top bit of a 16-bit lane

// Keys of the first n words of a run from key, top bit flipped: the vector
// adders load their key lanes from here.
void flippedKeys(uint16_t *keys, uint32_t n, uint32_t key) {
    for (uint32_t i = 0; i < n; ++i)
        keys[i] = static_cast<uint16_t>((key + i) ^ kFlip);
}

// Ends a run whose first vectorWords words a vector adder summed into the
// 32-bit lanes: adds the lanes and the flips back to sum, and the words after
// them with the plain loop.
uint32_t finishRun(const uint32_t *lanes, size_t nlanes, uint32_t vectorWords, const uint8_t *words,
                   uint32_t nwords, uint32_t key, uint32_t sum) {
    for (size_t i = 0; i < nlanes; ++i)
        sum += lanes[i];
    sum += vectorWords * kFlip;
    return addRunPlain(words + 2 * vectorWords, nwords - vectorWords, key + vectorWords, sum);
}

// Sixteen words a turn in two halves with their own sums, so that one
// half's multiply-add need not wait for the other's.
__attribute__((target("sse2"))) uint32_t addRunSse2(const uint8_t *words, uint32_t nwords,
                                                    uint32_t key, uint32_t sum) {
    constexpr uint32_t kLanes = 8;
    const uint32_t vectorWords = nwords - nwords % (2 * kLanes);
    // Keys of the next sixteen words, top bit flipped.
    alignas(16) uint16_t firstKeys[2 * kLanes];
    flippedKeys(firstKeys, 2 * kLanes, key);
    __m128i keysLow = _mm_load_si128(reinterpret_cast<const __m128i *>(firstKeys));
    __m128i keysHigh = _mm_load_si128(reinterpret_cast<const __m128i *>(firstKeys + kLanes));
    const __m128i step = _mm_set1_epi16(2 * kLanes);
    const __m128i ones = _mm_set1_epi16(1);
    __m128i accLow = _mm_setzero_si128();
    __m128i accHigh = _mm_setzero_si128();
    for (uint32_t i = 0; i < vectorWords; i += 2 * kLanes) {
        const auto *at = reinterpret_cast<const __m128i *>(words + 2 * i);
        const __m128i rawLow = _mm_loadu_si128(at);
        const __m128i rawHigh = _mm_loadu_si128(at + 1);
        const __m128i wordLow = _mm_or_si128(_mm_slli_epi16(rawLow, 8), _mm_srli_epi16(rawLow, 8));
        const __m128i wordHigh =
            _mm_or_si128(_mm_slli_epi16(rawHigh, 8), _mm_srli_epi16(rawHigh, 8));
        accLow = _mm_add_epi32(accLow, _mm_madd_epi16(_mm_xor_si128(wordLow, keysLow), ones));
        accHigh = _mm_add_epi32(accHigh, _mm_madd_epi16(_mm_xor_si128(wordHigh, keysHigh), ones));
        keysLow = _mm_add_epi16(keysLow, step);
        keysHigh = _mm_add_epi16(keysHigh, step);
    }
    alignas(16) uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i *>(lanes), _mm_add_epi32(accLow, accHigh));
    return finishRun(lanes, 4, vectorWords, words, nwords, key, sum);
}

// Thirty-two words a turn, in two halves as above.
[[maybe_unused]] __attribute__((target("avx2"))) uint32_t
addRunAvx2(const uint8_t *words, uint32_t nwords, uint32_t key, uint32_t sum) {
    constexpr uint32_t kLanes = 16;
    const uint32_t vectorWords = nwords - nwords % (2 * kLanes);
    alignas(32) uint16_t firstKeys[2 * kLanes];
    flippedKeys(firstKeys, 2 * kLanes, key);
    __m256i keysLow = _mm256_load_si256(reinterpret_cast<const __m256i *>(firstKeys));
    __m256i keysHigh = _mm256_load_si256(reinterpret_cast<const __m256i *>(firstKeys + kLanes));
    const __m256i step = _mm256_set1_epi16(2 * kLanes);
    const __m256i ones = _mm256_set1_epi16(1);
    // Swaps the two bytes of every 16-bit lane.
    const __m256i swap = _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14, 1,
                                          0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
    __m256i accLow = _mm256_setzero_si256();
    __m256i accHigh = _mm256_setzero_si256();
    for (uint32_t i = 0; i < vectorWords; i += 2 * kLanes) {
        const auto *at = reinterpret_cast<const __m256i *>(words + 2 * i);
        const __m256i wordLow = _mm256_shuffle_epi8(_mm256_loadu_si256(at), swap);
        const __m256i wordHigh = _mm256_shuffle_epi8(_mm256_loadu_si256(at + 1), swap);
        accLow =
            _mm256_add_epi32(accLow, _mm256_madd_epi16(_mm256_xor_si256(wordLow, keysLow), ones));
        accHigh = _mm256_add_epi32(accHigh,
                                   _mm256_madd_epi16(_mm256_xor_si256(wordHigh, keysHigh), ones));
        keysLow = _mm256_add_epi16(keysLow, step);
        keysHigh = _mm256_add_epi16(keysHigh, step);
    }
    alignas(32) uint32_t lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i *>(lanes), _mm256_add_epi32(accLow, accHigh));
    return finishRun(lanes, 8, vectorWords, words, nwords, key, sum);
}

// Sixty-four words a turn, in two halves as above, on processors with the
// 512-bit byte and word instructions.
[[maybe_unused]] __attribute__((target("avx512bw"))) uint32_t
addRunAvx512(const uint8_t *words, uint32_t nwords, uint32_t key, uint32_t sum) {
    constexpr uint32_t kLanes = 32;
    const uint32_t vectorWords = nwords - nwords % (2 * kLanes);
    alignas(64) uint16_t firstKeys[2 * kLanes];
    flippedKeys(firstKeys, 2 * kLanes, key);
    __m512i keysLow = _mm512_load_si512(firstKeys);
    __m512i keysHigh = _mm512_load_si512(firstKeys + kLanes);
    const __m512i step = _mm512_set1_epi16(2 * kLanes);
    const __m512i ones = _mm512_set1_epi16(1);
    // Swaps the two bytes of every 16-bit lane (byte indexes within each
    // 128-bit quarter, eight to a 64-bit element).
    constexpr long long kSwapLow = 0x0607040502030001, kSwapHigh = 0x0E0F0C0D0A0B0809;
    const __m512i swap = _mm512_set_epi64(kSwapHigh, kSwapLow, kSwapHigh, kSwapLow, kSwapHigh,
                                          kSwapLow, kSwapHigh, kSwapLow);
    __m512i accLow = _mm512_setzero_si512();
    __m512i accHigh = _mm512_setzero_si512();
    for (uint32_t i = 0; i < vectorWords; i += 2 * kLanes) {
        const uint8_t *at = words + 2 * i;
        const __m512i wordLow = _mm512_shuffle_epi8(_mm512_loadu_si512(at), swap);
        const __m512i wordHigh = _mm512_shuffle_epi8(_mm512_loadu_si512(at + 64), swap);
        accLow =
            _mm512_add_epi32(accLow, _mm512_madd_epi16(_mm512_xor_si512(wordLow, keysLow), ones));
        accHigh = _mm512_add_epi32(accHigh,
                                   _mm512_madd_epi16(_mm512_xor_si512(wordHigh, keysHigh), ones));
        keysLow = _mm512_add_epi16(keysLow, step);
        keysHigh = _mm512_add_epi16(keysHigh, step);
    }
    alignas(64) uint32_t lanes[16];
    _mm512_store_si512(lanes, _mm512_add_epi32(accLow, accHigh));
    return finishRun(lanes, 16, vectorWords, words, nwords, key, sum);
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

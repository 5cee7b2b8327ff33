// The inner sum of the check code: key XOR word over a run of big-endian
// words whose keys do not wrap.  The plain loop is the definition; the vector
// versions compute the same 32-bit sum sixteen or eight words at a time on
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

// The bias of the flipped values of nwords words, to be added to their sum.
uint32_t unflip(uint32_t nwords) {
    return nwords * kFlip;
}

__attribute__((target("sse2"))) uint32_t addRunSse2(const uint8_t *words, uint32_t nwords,
                                                    uint32_t key, uint32_t sum) {
    constexpr uint32_t kLanes = 8;
    const uint32_t vectorWords = nwords - nwords % kLanes;
    // Keys of the next eight words, top bit flipped.
    __m128i keys = _mm_setr_epi16(
        static_cast<short>((key + 0) ^ kFlip), static_cast<short>((key + 1) ^ kFlip),
        static_cast<short>((key + 2) ^ kFlip), static_cast<short>((key + 3) ^ kFlip),
        static_cast<short>((key + 4) ^ kFlip), static_cast<short>((key + 5) ^ kFlip),
        static_cast<short>((key + 6) ^ kFlip), static_cast<short>((key + 7) ^ kFlip));
    const __m128i step = _mm_set1_epi16(kLanes);
    const __m128i ones = _mm_set1_epi16(1);
    __m128i acc = _mm_setzero_si128();
    for (uint32_t i = 0; i < vectorWords; i += kLanes) {
        const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i *>(words + 2 * i));
        const __m128i word = _mm_or_si128(_mm_slli_epi16(raw, 8), _mm_srli_epi16(raw, 8));
        acc = _mm_add_epi32(acc, _mm_madd_epi16(_mm_xor_si128(word, keys), ones));
        keys = _mm_add_epi16(keys, step);
    }
    alignas(16) uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i *>(lanes), acc);
    sum += lanes[0] + lanes[1] + lanes[2] + lanes[3] + unflip(vectorWords);
    return addRunPlain(words + 2 * vectorWords, nwords - vectorWords, key + vectorWords, sum);
}

__attribute__((target("avx2"))) uint32_t addRunAvx2(const uint8_t *words, uint32_t nwords,
                                                    uint32_t key, uint32_t sum) {
    constexpr uint32_t kLanes = 16;
    const uint32_t vectorWords = nwords - nwords % kLanes;
    alignas(32) uint16_t firstKeys[kLanes];
    for (uint32_t i = 0; i < kLanes; ++i)
        firstKeys[i] = static_cast<uint16_t>((key + i) ^ kFlip);
    __m256i keys = _mm256_load_si256(reinterpret_cast<const __m256i *>(firstKeys));
    const __m256i step = _mm256_set1_epi16(kLanes);
    const __m256i ones = _mm256_set1_epi16(1);
    // Swaps the two bytes of every 16-bit lane.
    const __m256i swap = _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14, 1,
                                          0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
    __m256i acc = _mm256_setzero_si256();
    for (uint32_t i = 0; i < vectorWords; i += kLanes) {
        const __m256i raw = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(words + 2 * i));
        const __m256i word = _mm256_shuffle_epi8(raw, swap);
        acc = _mm256_add_epi32(acc, _mm256_madd_epi16(_mm256_xor_si256(word, keys), ones));
        keys = _mm256_add_epi16(keys, step);
    }
    alignas(32) uint32_t lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i *>(lanes), acc);
    for (uint32_t lane : lanes)
        sum += lane;
    sum += unflip(vectorWords);
    return addRunPlain(words + 2 * vectorWords, nwords - vectorWords, key + vectorWords, sum);
}

bool runsSse2() {
    return __builtin_cpu_supports("sse2");
}

bool runsAvx2() {
    return __builtin_cpu_supports("avx2");
}

#endif

} // namespace

// Fastest first: the first one this processor runs is used.
const TccKernel tccKernels[] = {
#if TCC_X86_KERNELS
    {"avx2", addRunAvx2, runsAvx2},
    {"sse2", addRunSse2, runsSse2},
#endif
    {"plain", addRunPlain, alwaysRuns},
};
const size_t tccKernelCount = sizeof tccKernels / sizeof tccKernels[0];

TccRunAdder tccChosenRunAdder() {
    static const TccRunAdder chosen = [] {
        for (const TccKernel &k : tccKernels)
            if (k.runsHere()) return k.addRun;
        return addRunPlain;
    }();
    return chosen;
}

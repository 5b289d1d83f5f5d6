/*
 * Makes one block of Argon2's memory from two others, and chooses at run time which implementation
 * does it. Argon2WaysHere() tells what the processor takes, and Argon2FillOf() turns one of those
 * ways into a function. The plain way is written out here, while the vector ways hand their
 * register operations to CQuadRounds. Each follows the same path: XOR the inputs, mix rows, mix
 * columns, then XOR with the value from before the mixing. No state is kept between calls.
 */
#include "platform/server/Argon2Compression.h"

#include <bit>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace mirvale {
namespace {

// A word at a step, for any processor ------------------------------------------------------------------------------

std::uint64_t MulAdd(std::uint64_t x, std::uint64_t y) {
    // The sums wrap at 64 bits, as the algorithm wants. Only low halves are multiplied: x = 2^32 +
    // 1 and y = 3 give 2^32 + 4 + 2 * 1 * 3 = 2^32 + 10.
    return x + y + 2 * (x & 0xFFFFFFFF) * (y & 0xFFFFFFFF);
}

// Each line needs the result of the one before, so their order is fixed.
void Mix(std::uint64_t& a, std::uint64_t& b, std::uint64_t& c, std::uint64_t& d) {
    a = MulAdd(a, b);
    d = std::rotr(d ^ a, 32);
    c = MulAdd(c, d);
    b = std::rotr(b ^ c, 24);
    a = MulAdd(a, b);
    d = std::rotr(d ^ a, 16);
    c = MulAdd(c, d);
    b = std::rotr(b ^ c, 63);
}

// The round on 16 words of a block picked by `at`.
template <typename At>
void Round(std::uint64_t* r, At at) {
    Mix(r[at(0)], r[at(4)], r[at(8)], r[at(12)]);
    Mix(r[at(1)], r[at(5)], r[at(9)], r[at(13)]);
    Mix(r[at(2)], r[at(6)], r[at(10)], r[at(14)]);
    Mix(r[at(3)], r[at(7)], r[at(11)], r[at(15)]);
    // The diagonals of the 4 x 4 words; they need the four columns above finished.
    Mix(r[at(0)], r[at(5)], r[at(10)], r[at(15)]);
    Mix(r[at(1)], r[at(6)], r[at(11)], r[at(12)]);
    Mix(r[at(2)], r[at(7)], r[at(8)], r[at(13)]);
    Mix(r[at(3)], r[at(4)], r[at(9)], r[at(14)]);
}

void FillWords(const std::uint64_t* previous, const std::uint64_t* reference, std::uint64_t* next, bool keep,
               const Argon2Lookahead& ahead) {
    std::uint64_t r[ARGON2_BLOCK_WORDS];
    std::uint64_t before[ARGON2_BLOCK_WORDS];
    for (std::size_t word = 0; word < ARGON2_BLOCK_WORDS; ++word) {
        r[word] = previous[word] ^ reference[word];
        // With `keep`, the old content of `next` must be folded in here, since the last loop
        // overwrites it.
        before[word] = keep ? r[word] ^ next[word] : r[word];
    }
    for (std::size_t row = 0; row < 8; ++row) {
        Round(r, [row](std::size_t index) { return 16 * row + index; });
    }
    for (std::size_t column = 0; column < 8; ++column) {
        // For column 1, index 5 gives 2 + 2 * 16 + 1 = 35, the second word of the pair in the
        // third row.
        Round(r, [column](std::size_t index) { return 2 * column + (index / 2) * 16 + index % 2; });
        // No later column touches word 0, so this is already the final next[0].
        if (column == 0) ahead.Fetch(before[0] ^ r[0]);
    }
    for (std::size_t word = 0; word < ARGON2_BLOCK_WORDS; ++word) next[word] = before[word] ^ r[word];
}

#if defined(__x86_64__)

// Two words at a step, which every amd64 takes ----------------------------------------------------------------------

struct Sse2 {
    struct Quad {
        __m128i low;
        __m128i high;
    };
    // One round fills eight of the sixteen registers with its state; two would leave none to work
    // in.
    static constexpr int SIDE_BY_SIDE = 1;

    static __m128i Load2(const std::uint64_t* words) { return _mm_load_si128(reinterpret_cast<const __m128i*>(words)); }
    static void Store2(std::uint64_t* words, __m128i pair) { _mm_store_si128(reinterpret_cast<__m128i*>(words), pair); }
    static Quad Load(const std::uint64_t* words) { return {Load2(words), Load2(words + 2)}; }
    static void Store(std::uint64_t* words, Quad quad) {
        Store2(words, quad.low);
        Store2(words + 2, quad.high);
    }
    static Quad LoadApart(const std::uint64_t* low, const std::uint64_t* high) { return {Load2(low), Load2(high)}; }
    static void StoreApart(std::uint64_t* low, std::uint64_t* high, Quad quad) {
        Store2(low, quad.low);
        Store2(high, quad.high);
    }

    static Quad Xor(Quad x, Quad y) { return {_mm_xor_si128(x.low, y.low), _mm_xor_si128(x.high, y.high)}; }
    static __m128i MulAdd2(__m128i x, __m128i y) {
        const __m128i low = _mm_mul_epu32(x, y);
        return _mm_add_epi64(_mm_add_epi64(x, y), _mm_add_epi64(low, low));
    }
    static Quad MulAdd(Quad x, Quad y) { return {MulAdd2(x.low, y.low), MulAdd2(x.high, y.high)}; }
    template <int BITS>
    static __m128i RotateRight2(__m128i x) {
        if constexpr (BITS == 32) {
            return _mm_shuffle_epi32(x, _MM_SHUFFLE(2, 3, 0, 1));
        } else if constexpr (BITS == 63) {
            return _mm_xor_si128(_mm_srli_epi64(x, 63), _mm_add_epi64(x, x));
        } else {
            // SSE2 has no byte shuffle, so 24 and 16 take two shifts, whose results share no bits.
            return _mm_xor_si128(_mm_srli_epi64(x, BITS), _mm_slli_epi64(x, 64 - BITS));
        }
    }
    template <int BITS>
    static Quad RotateRight(Quad x) {
        return {RotateRight2<BITS>(x.low), RotateRight2<BITS>(x.high)};
    }
    // The second word of one pair and the first of the other.
    static __m128i Across(__m128i first, __m128i second) {
        // The casts change only the type, not the bits.
        return _mm_castpd_si128(_mm_shuffle_pd(_mm_castsi128_pd(first), _mm_castsi128_pd(second), 1));
    }
    // Word i takes word i + STEPS.
    template <int STEPS>
    static Quad TurnLeft(Quad x) {
        // From {0, 1} and {2, 3}, one step makes {1, 2} and {3, 0}; three steps make the same
        // pairs in the other order.
        if constexpr (STEPS == 1) {
            return {Across(x.low, x.high), Across(x.high, x.low)};
        } else if constexpr (STEPS == 2) {
            return {x.high, x.low};
        } else {
            static_assert(STEPS == 3);
            return {Across(x.high, x.low), Across(x.low, x.high)};
        }
    }
};

void FillSse2(const std::uint64_t* previous, const std::uint64_t* reference, std::uint64_t* next, bool keep,
              const Argon2Lookahead& ahead) {
    argon2::CQuadRounds<Sse2>::Fill(previous, reference, next, keep, ahead);
}

#endif

}  // namespace

std::vector<Argon2Way> Argon2WaysHere() {
#if defined(__x86_64__)
    // Asked of the running processor, not of the build: AVX2 instructions would fault on one that
    // lacks them.
    if (__builtin_cpu_supports("avx2")) return {Argon2Way::Avx2, Argon2Way::Sse2, Argon2Way::Words};
    return {Argon2Way::Sse2, Argon2Way::Words};
#else
    return {Argon2Way::Words};
#endif
}

Argon2Fill Argon2FillOf(Argon2Way way) {
    switch (way) {
#if defined(__x86_64__)
    case Argon2Way::Avx2: return Argon2FillAvx2;
    case Argon2Way::Sse2: return FillSse2;
#else
    // Without amd64 the vector ways fall through to the plain one, which gives the same words.
    case Argon2Way::Avx2:
    case Argon2Way::Sse2:
#endif
    case Argon2Way::Words: break;
    }
    return FillWords;
}

}  // namespace mirvale

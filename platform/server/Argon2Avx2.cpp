// Built for processors with AVX2, and so it includes nothing that other files share: an inline function compiled here
// could stand in for theirs.
#if defined(__AVX2__)
#include <immintrin.h>

#include <cstdint>

#include "platform/server/Argon2Rounds.h"

namespace mirvale {
namespace {

// The operations that CQuadRounds asks of a way, on the four words that one 256-bit register
// holds.
struct Avx2 {
    using Quad = __m256i;
    // Two rounds keep eight registers of state, which leaves the other eight of amd64's sixteen
    // for products and shuffle masks.
    static constexpr int SIDE_BY_SIDE = 2;

    // The aligned load faults off a 32-byte boundary; blocks that lie on 64 bytes, read four words
    // at a time, keep to it.
    static Quad Load(const std::uint64_t* words) { return _mm256_load_si256(reinterpret_cast<const Quad*>(words)); }
    static void Store(std::uint64_t* words, Quad quad) { _mm256_store_si256(reinterpret_cast<Quad*>(words), quad); }
    // The halves come from two rows of a column, and the pair need only lie on 16 bytes, so each
    // half is loaded on its own.
    static Quad LoadApart(const std::uint64_t* low, const std::uint64_t* high) {
        return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(low))),
                                       _mm_load_si128(reinterpret_cast<const __m128i*>(high)), 1);
    }
    static void StoreApart(std::uint64_t* low, std::uint64_t* high, Quad quad) {
        _mm_store_si128(reinterpret_cast<__m128i*>(low), _mm256_castsi256_si128(quad));
        _mm_store_si128(reinterpret_cast<__m128i*>(high), _mm256_extracti128_si256(quad, 1));
    }

    static Quad Xor(Quad x, Quad y) { return _mm256_xor_si256(x, y); }
    static Quad MulAdd(Quad x, Quad y) {
        const Quad low = _mm256_mul_epu32(x, y);
        return _mm256_add_epi64(_mm256_add_epi64(x, y), _mm256_add_epi64(low, low));
    }
    template <int BITS>
    static Quad RotateRight(Quad x) {
        if constexpr (BITS == 32) {
            return _mm256_shuffle_epi32(x, _MM_SHUFFLE(2, 3, 0, 1));
        } else if constexpr (BITS == 24) {
            // Byte i takes byte i + 3 of its word, which is 24 bits. Indices count within each
            // 128-bit half, hence the repetition.
            return _mm256_shuffle_epi8(x, _mm256_setr_epi8(3, 4, 5, 6, 7, 0, 1, 2, 11, 12, 13, 14, 15, 8, 9, 10, 3, 4,
                                                           5, 6, 7, 0, 1, 2, 11, 12, 13, 14, 15, 8, 9, 10));
        } else if constexpr (BITS == 16) {
            return _mm256_shuffle_epi8(x, _mm256_setr_epi8(2, 3, 4, 5, 6, 7, 0, 1, 10, 11, 12, 13, 14, 15, 8, 9, 2, 3,
                                                           4, 5, 6, 7, 0, 1, 10, 11, 12, 13, 14, 15, 8, 9));
        } else {
            static_assert(BITS == 63);
            // Adding x to itself shifts it left by one, and the top bit comes back in at the
            // bottom.
            return _mm256_xor_si256(_mm256_srli_epi64(x, 63), _mm256_add_epi64(x, x));
        }
    }
    // Word i takes word i + STEPS.
    template <int STEPS>
    static Quad TurnLeft(Quad x) {
        // Two bits choose the source of each word: one step picks 1, 2, 3, 0, which packs to 0x39.
        return _mm256_permute4x64_epi64(
            x, (STEPS % 4) | ((STEPS + 1) % 4) << 2 | ((STEPS + 2) % 4) << 4 | ((STEPS + 3) % 4) << 6);
    }
};

}  // namespace

void Argon2FillAvx2(const std::uint64_t* previous, const std::uint64_t* reference, std::uint64_t* next, bool keep,
                    const Argon2Lookahead& ahead) {
    argon2::CQuadRounds<Avx2>::Fill(previous, reference, next, keep, ahead);
}

}  // namespace mirvale

#endif

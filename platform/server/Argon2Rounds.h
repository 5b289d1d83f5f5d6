// Argon2's compression on four words at a step, for the ways that take vectors: `Ops` gives the operations of one way
// and is defined in the file that is built for its processor, so that each way is compiled on its own.
#pragma once

#include <cstdint>

namespace mirvale {

// The block that the next step of a hash reads depends on the first word of the block being made, which is known once
// the first columns are done: the processor can fetch that block while the other columns are computed, instead of
// waiting for it afterwards. `block` gives it, or nothing where it is not known yet.
struct Argon2Lookahead {
    const std::uint64_t* (*block)(const void* context, std::uint64_t firstWord) = nullptr;
    const void* context = nullptr;

    void Fetch(std::uint64_t firstWord) const {
        if (block == nullptr) return;
        const std::uint64_t* const upcoming = block(context, firstWord);
        if (upcoming == nullptr) return;
        constexpr int WORDS_A_LINE = 8;
        for (int word = 0; word < 128; word += WORDS_A_LINE) __builtin_prefetch(upcoming + word);
    }
};

}  // namespace mirvale

namespace mirvale::argon2 {

template <class Ops>
struct CQuadRounds {
    using Quad = typename Ops::Quad;

    // Rounds side by side, which do not wait for each other as each step of one waits for the step before, as many as
    // the processor's registers hold.
    static constexpr int N = Ops::SIDE_BY_SIDE;
    struct Quads {
        Quad a[N];
        Quad b[N];
        Quad c[N];
        Quad d[N];
    };

    // BLAKE2b's mixing with its additions made multiplications: x + y + 2 * low(x) * low(y).
    [[gnu::always_inline]] static void G(Quads& q) {
        for (int i = 0; i < N; ++i) q.a[i] = Ops::MulAdd(q.a[i], q.b[i]);
        for (int i = 0; i < N; ++i) q.d[i] = Ops::template RotateRight<32>(Ops::Xor(q.d[i], q.a[i]));
        for (int i = 0; i < N; ++i) q.c[i] = Ops::MulAdd(q.c[i], q.d[i]);
        for (int i = 0; i < N; ++i) q.b[i] = Ops::template RotateRight<24>(Ops::Xor(q.b[i], q.c[i]));
        for (int i = 0; i < N; ++i) q.a[i] = Ops::MulAdd(q.a[i], q.b[i]);
        for (int i = 0; i < N; ++i) q.d[i] = Ops::template RotateRight<16>(Ops::Xor(q.d[i], q.a[i]));
        for (int i = 0; i < N; ++i) q.c[i] = Ops::MulAdd(q.c[i], q.d[i]);
        for (int i = 0; i < N; ++i) q.b[i] = Ops::template RotateRight<63>(Ops::Xor(q.b[i], q.c[i]));
    }

    // The columns of the 4 x 4 words, then their diagonals.
    [[gnu::always_inline]] static void Round(Quads& q) {
        G(q);
        for (int i = 0; i < N; ++i) {
            q.b[i] = Ops::template TurnLeft<1>(q.b[i]);
            q.c[i] = Ops::template TurnLeft<2>(q.c[i]);
            q.d[i] = Ops::template TurnLeft<3>(q.d[i]);
        }
        G(q);
        for (int i = 0; i < N; ++i) {
            q.b[i] = Ops::template TurnLeft<3>(q.b[i]);
            q.c[i] = Ops::template TurnLeft<2>(q.c[i]);
            q.d[i] = Ops::template TurnLeft<1>(q.d[i]);
        }
    }

    [[gnu::always_inline]] static void Fill(const std::uint64_t* previous, const std::uint64_t* reference,
                                            std::uint64_t* next, bool keep, const Argon2Lookahead& ahead) {
        constexpr int WORDS = 128;
        alignas(64) std::uint64_t r[WORDS];
        alignas(64) std::uint64_t before[WORDS];
        for (int word = 0; word < WORDS; word += 4) {
            const Quad both = Ops::Xor(Ops::Load(previous + word), Ops::Load(reference + word));
            Ops::Store(r + word, both);
            Ops::Store(before + word, keep ? Ops::Xor(both, Ops::Load(next + word)) : both);
        }
        // A row is 16 words that follow each other.
        for (std::uint64_t* row = r; row < r + WORDS; row += 16 * N) {
            Quads q;
            for (int i = 0; i < N; ++i) {
                q.a[i] = Ops::Load(row + 16 * i);
                q.b[i] = Ops::Load(row + 16 * i + 4);
                q.c[i] = Ops::Load(row + 16 * i + 8);
                q.d[i] = Ops::Load(row + 16 * i + 12);
            }
            Round(q);
            for (int i = 0; i < N; ++i) {
                Ops::Store(row + 16 * i, q.a[i]);
                Ops::Store(row + 16 * i + 4, q.b[i]);
                Ops::Store(row + 16 * i + 8, q.c[i]);
                Ops::Store(row + 16 * i + 12, q.d[i]);
            }
        }
        // A column is two words of each row.
        for (std::uint64_t* column = r; column < r + 16; column += 2 * N) {
            Quads q;
            for (int i = 0; i < N; ++i) {
                std::uint64_t* const words = column + 2 * i;
                q.a[i] = Ops::LoadApart(words, words + 16);
                q.b[i] = Ops::LoadApart(words + 32, words + 48);
                q.c[i] = Ops::LoadApart(words + 64, words + 80);
                q.d[i] = Ops::LoadApart(words + 96, words + 112);
            }
            Round(q);
            for (int i = 0; i < N; ++i) {
                std::uint64_t* const words = column + 2 * i;
                Ops::StoreApart(words, words + 16, q.a[i]);
                Ops::StoreApart(words + 32, words + 48, q.b[i]);
                Ops::StoreApart(words + 64, words + 80, q.c[i]);
                Ops::StoreApart(words + 96, words + 112, q.d[i]);
            }
            if (column == r) ahead.Fetch(before[0] ^ r[0]);
        }
        for (int word = 0; word < WORDS; word += 4) {
            Ops::Store(next + word, Ops::Xor(Ops::Load(before + word), Ops::Load(r + word)));
        }
    }
};

}  // namespace mirvale::argon2

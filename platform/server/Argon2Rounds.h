// Argon2's compression on four words at a step, for the ways that take vectors: `Ops` gives the operations of one way
// and is defined in the file that is built for its processor, so that each way is compiled on its own.
#pragma once

#include <cstdint>

namespace mirvale::argon2 {

template <class Ops>
struct CQuadRounds {
    using Quad = typename Ops::Quad;

    // BLAKE2b's mixing with its additions made multiplications: x + y + 2 * low(x) * low(y).
    [[gnu::always_inline]] static void G(Quad& a, Quad& b, Quad& c, Quad& d) {
        a = Ops::MulAdd(a, b);
        d = Ops::template RotateRight<32>(Ops::Xor(d, a));
        c = Ops::MulAdd(c, d);
        b = Ops::template RotateRight<24>(Ops::Xor(b, c));
        a = Ops::MulAdd(a, b);
        d = Ops::template RotateRight<16>(Ops::Xor(d, a));
        c = Ops::MulAdd(c, d);
        b = Ops::template RotateRight<63>(Ops::Xor(b, c));
    }

    // The columns of the 4 x 4 words, then their diagonals.
    [[gnu::always_inline]] static void Round(Quad& a, Quad& b, Quad& c, Quad& d) {
        G(a, b, c, d);
        b = Ops::template TurnLeft<1>(b);
        c = Ops::template TurnLeft<2>(c);
        d = Ops::template TurnLeft<3>(d);
        G(a, b, c, d);
        b = Ops::template TurnLeft<3>(b);
        c = Ops::template TurnLeft<2>(c);
        d = Ops::template TurnLeft<1>(d);
    }

    [[gnu::always_inline]] static void Fill(const std::uint64_t* previous, const std::uint64_t* reference,
                                            std::uint64_t* next, bool keep) {
        constexpr int WORDS = 128;
        alignas(64) std::uint64_t r[WORDS];
        alignas(64) std::uint64_t before[WORDS];
        for (int word = 0; word < WORDS; word += 4) {
            const Quad both = Ops::Xor(Ops::Load(previous + word), Ops::Load(reference + word));
            Ops::Store(r + word, both);
            Ops::Store(before + word, keep ? Ops::Xor(both, Ops::Load(next + word)) : both);
        }
        // A row is 16 words that follow each other.
        for (std::uint64_t* row = r; row < r + WORDS; row += 16) {
            Quad a = Ops::Load(row);
            Quad b = Ops::Load(row + 4);
            Quad c = Ops::Load(row + 8);
            Quad d = Ops::Load(row + 12);
            Round(a, b, c, d);
            Ops::Store(row, a);
            Ops::Store(row + 4, b);
            Ops::Store(row + 8, c);
            Ops::Store(row + 12, d);
        }
        // A column is two words of each row.
        for (std::uint64_t* column = r; column < r + 16; column += 2) {
            Quad a = Ops::LoadApart(column, column + 16);
            Quad b = Ops::LoadApart(column + 32, column + 48);
            Quad c = Ops::LoadApart(column + 64, column + 80);
            Quad d = Ops::LoadApart(column + 96, column + 112);
            Round(a, b, c, d);
            Ops::StoreApart(column, column + 16, a);
            Ops::StoreApart(column + 32, column + 48, b);
            Ops::StoreApart(column + 64, column + 80, c);
            Ops::StoreApart(column + 96, column + 112, d);
        }
        for (int word = 0; word < WORDS; word += 4) {
            Ops::Store(next + word, Ops::Xor(Ops::Load(before + word), Ops::Load(r + word)));
        }
    }
};

}  // namespace mirvale::argon2

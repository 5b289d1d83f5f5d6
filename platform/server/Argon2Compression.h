// The compression that fills Argon2's memory a block of 128 words at a time: BLAKE2b's round without a message, on the
// rows and then the columns of the block. Nearly all of a hash's time is spent here, so it comes in the widest steps
// that the processor takes, and every way gives the same words. Any thread may call it.
#pragma once

#include <cstdint>

#include "platform/server/Argon2.h"
#include "platform/server/Argon2Rounds.h"

namespace mirvale {

constexpr std::size_t ARGON2_BLOCK_WORDS = 128;

// next := G(previous, reference), or next ^= that in the passes after the first (`keep`), telling `ahead` as soon as it
// can. The blocks lie on 64 bytes.
using Argon2Fill = void (*)(const std::uint64_t* previous, const std::uint64_t* reference, std::uint64_t* next,
                            bool keep, const Argon2Lookahead& ahead);

Argon2Fill Argon2FillOf(Argon2Way way);

// Four words at a step, in a file that is built for processors with AVX2; called only where the processor has it.
void Argon2FillAvx2(const std::uint64_t* previous, const std::uint64_t* reference, std::uint64_t* next, bool keep,
                    const Argon2Lookahead& ahead);

}  // namespace mirvale

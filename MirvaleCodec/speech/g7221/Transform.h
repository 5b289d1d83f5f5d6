// The modulated lapped transform of G.722.1. Each window spans two frames, so both directions carry half a window
// from one frame to the next, and sound comes out one frame after it went in.
#pragma once

#include "MirvaleCodec/speech/g7221/Tables.h"

namespace mirvale::g7221 {

// The standard's coefficients are this much smaller than those of the orthonormal transform.
constexpr double SPECTRUM_SCALE = 22.0;

class CAnalysis {
public:
    Spectrum Transform(std::span<const std::int16_t, FRAME_SAMPLES> pcm);

private:
    std::array<std::int16_t, FRAME_SAMPLES> m_previous{};
};

class CSynthesis {
public:
    void Transform(Spectrum spectrum, std::span<std::int16_t, FRAME_SAMPLES> pcm);

private:
    std::array<double, FRAME_SAMPLES / 2> m_overlap{};  // The second half of the last window, still folded.
};

}  // namespace mirvale::g7221

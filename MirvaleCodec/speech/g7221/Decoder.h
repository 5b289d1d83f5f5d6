// The ITU-T G.722.1 decoder for one stream of 16 kHz mono sound. One thread at a time; it allocates nothing.
#pragma once

#include "MirvaleCodec/speech/g7221/Transform.h"

namespace mirvale::g7221 {

// The signs of the noise that stands in for coefficients too small to be sent.
class CNoiseSigns {
public:
    std::uint16_t Next();

private:
    std::array<std::uint16_t, 4> m_history{1, 1, 1, 1};  // Newest first.
};

// A frame has no checksum, so in a run of garbage up to one in a hundred passes as valid, at any loudness. The frames
// right after damaged ones are therefore kept from being louder than the sound before. An undamaged stream is
// untouched.
class CLoudnessGuard {
public:
    void NoteDamage();
    void Limit(Spectrum& spectrum);

private:
    int m_doubtfulFrames = 0;
    double m_trustedEnergy = 0;
};

class CDecoder {
public:
    // The payload's length gives the rate. Any bytes are safe: a frame that no encoder can have made is replaced by
    // the one before it, further ones by silence, and the result is then false.
    bool Decode(std::span<const std::uint8_t> payload, std::span<std::int16_t, FRAME_SAMPLES> pcm);

private:
    CNoiseSigns m_noise;
    CLoudnessGuard m_guard;
    Spectrum m_replacement{};
    CSynthesis m_synthesis;
};

}  // namespace mirvale::g7221

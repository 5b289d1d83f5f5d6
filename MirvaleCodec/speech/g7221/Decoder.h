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

class CDecoder {
public:
    // The payload's length gives the rate. Any bytes are safe: a frame that no encoder can have made is replaced by
    // the one before it, further ones by silence, and the result is then false.
    bool Decode(std::span<const std::uint8_t> payload, std::span<std::int16_t, FRAME_SAMPLES> pcm);

private:
    CNoiseSigns m_noise;
    Spectrum m_replacement{};
    CSynthesis m_synthesis;
};

}  // namespace mirvale::g7221

// The ITU-T G.722.1 encoder for one stream of 16 kHz mono sound. One thread at a time; it allocates nothing.
#pragma once

#include "MirvaleCodec/speech/g7221/Transform.h"

namespace mirvale::g7221 {

class CEncoder {
public:
    // Fills `payload`, whose length chooses the rate: 40, 60 or 80 bytes for 16000, 24000 or 32000 bit/s.
    void Encode(std::span<const std::int16_t, FRAME_SAMPLES> pcm, std::span<std::uint8_t> payload);

private:
    CAnalysis m_analysis;
};

}  // namespace mirvale::g7221

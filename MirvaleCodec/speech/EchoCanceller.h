// Takes the loudspeaker's echo out of the microphone's sound: 16 kHz mono, echoes up to 16 ms late. It learns the room
// as it goes, so an object serves one stream, on one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

struct SpeexEchoState_;

namespace mirvale {

class CEchoCanceller {
public:
    // 10 ms. Frames of 4 or 8 ms would fit the echo tail exactly, but with them a low voice leads the filter astray.
    static constexpr std::size_t FRAME_SAMPLES = 160;

    CEchoCanceller();

    // Cleans each whole frame that all three buffers hold and silences the rest of `out`. Always 0.
    int Process(std::span<const std::int16_t> nearEnd, std::span<const std::int16_t> farEnd,
                std::span<std::int16_t> out);

private:
    std::unique_ptr<SpeexEchoState_, void (*)(SpeexEchoState_*)> m_state;
};

}  // namespace mirvale

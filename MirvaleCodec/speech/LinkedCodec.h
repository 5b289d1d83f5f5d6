// What CAudioCodec needs of a speech codec: its rates, and a coder of single frames for each direction.
#pragma once

#include <array>

#include "MirvaleCodec/speech/AudioCodec.h"

namespace mirvale {

using SpeechFrame = std::array<std::int16_t, SPEECH_FRAME_SAMPLES>;

struct SpeechRate {
    std::uint32_t bitRate;
    std::uint16_t payloadSize;
};

class CFrameEncoder {
public:
    virtual ~CFrameEncoder() = default;

    // `payload` has the size of the codec's default rate.
    virtual void Encode(const SpeechFrame& pcm, std::span<std::uint8_t> payload) = 0;
};

class CFrameDecoder {
public:
    virtual ~CFrameDecoder() = default;

    // `payload` has the size of one of the codec's rates, and so tells which it is.
    virtual void Decode(ByteView payload, SpeechFrame& pcm) = 0;
};

// The bits of a format's option word.
constexpr std::uint32_t OPTION_VOICE_ACTIVITY = 1;
constexpr std::uint32_t OPTION_HIGH_PASS = 4;
constexpr std::uint32_t OPTION_POST_FILTER = 8;
constexpr std::uint32_t OPTION_TRUNCATE = 16;

struct LinkedCodec {
    Text name;
    std::uint32_t options;  // How its encoder runs. Voice-activity detection is always off.
    std::span<const SpeechRate> rates;
    SpeechRate defaultRate;

    // Each gives nothing when the codec cannot be started.
    std::unique_ptr<CFrameEncoder> (*createEncoder)();
    std::unique_ptr<CFrameDecoder> (*createDecoder)();
};

extern const LinkedCodec LINKED_AMRWB;
extern const LinkedCodec LINKED_G7221;

}  // namespace mirvale

// Turns 16 kHz, 16-bit mono sound into speech frames of 20 ms, G.722.1 or AMR-WB, and back.
//
// An object serves one stream in one direction, on one thread at a time. It allocates only when it is opened.
#pragma once

#include <memory>

#include "platform/Bytes.h"

namespace mirvale {

// The names by which peers agree on a codec.
constexpr Text AUDIO_CODEC_G7221 = "IPP_G722.1";
constexpr Text AUDIO_CODEC_AMRWB = "IPP_AMRWB";

constexpr std::uint16_t FORMAT_TAG_PCM = 1;
constexpr std::uint16_t FORMAT_TAG_G7221 = 0x7221;
constexpr std::uint16_t FORMAT_TAG_AMRWB = 0x7296;

constexpr std::uint32_t SPEECH_SAMPLE_RATE = 16000;
constexpr std::uint16_t SPEECH_SAMPLE_BITS = 16;
constexpr std::size_t SPEECH_FRAME_SAMPLES = 320;
constexpr std::size_t SPEECH_FRAME_BYTES = 2 * SPEECH_FRAME_SAMPLES;

// Unlike elsewhere, 0 is success.
enum CodecResult {
    CODEC_OK = 0,
    CODEC_NOT_FOUND = 1,
    CODEC_NO_MEMORY = 3,
    CODEC_BAD_FORMAT = 4,
    CODEC_FAILED = 5,
};

// The format of the sound that goes into a codec or comes out of it.
struct _WaveFileParams {  // NOLINT(bugprone-reserved-identifier)
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSecond = 0;
    std::uint32_t averageBytesPerSecond = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extraSize = 0;
    std::uint32_t callerValue = 0;  // The codec never reads it.
    std::uint32_t bitRate = 0;

    bool operator==(const _WaveFileParams&) const = default;
};

// What stands before each frame's payload, most significant byte first.
struct AudioFrameHeader {
    static constexpr std::size_t SIZE = 6;
    static constexpr std::int8_t TYPE_SPEECH = 0;

    std::uint32_t bitRate = 0;  // In 3 bytes.
    std::int8_t frameType = TYPE_SPEECH;
    std::uint16_t length = 0;

    static AudioFrameHeader Read(std::span<const std::uint8_t, SIZE> bytes);
    void Write(std::span<std::uint8_t, SIZE> bytes) const;
};

class CFrameEncoder;
class CFrameDecoder;
struct LinkedCodec;

class CAudioCodec {
public:
    CAudioCodec();
    ~CAudioCodec();

    // `params` describes the sound to come. Opening what is already open changes nothing; a failure is logged.
    CodecResult EncodeOpen(const _WaveFileParams& params, Text codecName);

    // The format tag in `params` chooses the codec. Each frame names its own bit rate.
    CodecResult DecodeOpen(const _WaveFileParams& params, Text codecName = {});

    // Codes each whole frame of `pcm` that fits into `out` (the length of `pcm` is always enough) and describes the
    // result in `params`. Fails only on an object that is not open for encoding.
    CodecResult EncodeProc(_WaveFileParams& params, ByteView pcm, std::span<std::uint8_t> out, std::size_t& outLength);

    // Safe for any bytes: stops at the first frame that is incomplete, is not of this codec or does not fit into
    // `out`, and keeps those before it. Fails only on an object that is not open for decoding.
    CodecResult DecodeProc(_WaveFileParams& params, ByteView frames, std::span<std::uint8_t> out,
                           std::size_t& outLength);

    CodecResult EncodeClose() { return Close(); }
    CodecResult DecodeClose() { return Close(); }

private:
    bool IsOpen() const { return m_encoder || m_decoder; }
    CodecResult Close();

    const LinkedCodec* m_codec = nullptr;
    std::uint16_t m_formatTag = 0;
    std::unique_ptr<CFrameEncoder> m_encoder;
    std::unique_ptr<CFrameDecoder> m_decoder;
};

}  // namespace mirvale

/*
 * Turns 16-bit sound into a run of speech frames, each a 6-byte header and a coded payload, and
 * back, by driving one of two linked codecs. Opening picks the codec, by name for encoding and
 * through the format tag for decoding, and creates a coder for that one direction; processing
 * fails until then. The processing calls loop frame by frame over the caller's buffers, report the
 * bytes written and replace the caller's format description with that of the output. The coder
 * lives on between calls until closing, so the blocks of a stream continue with the same one.
 */
#include "MirvaleCodec/speech/AudioCodec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "MirvaleCodec/speech/FormatTable.h"
#include "shared/Log.h"

namespace mirvale {
namespace {

static_assert(std::endian::native == std::endian::little, "Sound is copied between bytes and samples as it stands.");

constexpr std::uint16_t MONO = 1;
constexpr Text NOT_MONO = "Input file must be mono.";

// The match is exact. The result points to a constant that lasts as long as the program, so
// m_codec can keep it and nothing frees it.
const LinkedCodec* FindLinkedCodec(Text name) {
    for (const LinkedCodec* codec : {&LINKED_AMRWB, &LINKED_G7221}) {
        if (codec->name == name) {
            return codec;
        }
    }
    return nullptr;
}

CodecResult EncodeOpenFailed(CodecResult result, Text step, Text message) {
    WriteLogERR("CAudioCodec::EncodeOpen()", step, message);
    return result;
}

CodecResult DecodeOpenFailed(CodecResult result, Text step, Text message) {
    WriteLogERR("CAudioCodec::DecodeOpen()", step, message);
    return result;
}

// The payload of the frame that `frames` begins with, or none when that is no whole speech frame of this codec. The
// rate decides the payload's size; the stated length only has to lie inside the input.
ByteView FirstPayload(const LinkedCodec& codec, ByteView frames) {
    if (frames.size() < AudioFrameHeader::SIZE) {
        return {};
    }
    const auto header = AudioFrameHeader::Read(frames.first<AudioFrameHeader::SIZE>());
    const auto rest = frames.subspan(AudioFrameHeader::SIZE);
    const auto rate = std::ranges::find(codec.rates, header.bitRate, &SpeechRate::bitRate);
    // An unknown rate is ruled out first, since the later tests read through the iterator. With a
    // payload size of 60, a stated length of 10 still needs 60 bytes to follow, and one of 100
    // needs 100 although only 60 are handed out.
    if (rate == codec.rates.end() || header.frameType != AudioFrameHeader::TYPE_SPEECH ||
        std::max(rate->payloadSize, header.length) > rest.size()) {
        return {};
    }
    return rest.first(rate->payloadSize);
}

}  // namespace

// The bytes 00 5D C0 00 00 3C read as a bit rate of 24000, type 0 and a length of 60.
AudioFrameHeader AudioFrameHeader::Read(std::span<const std::uint8_t, SIZE> bytes) {
    return {.bitRate = static_cast<std::uint32_t>(bytes[0] << 16 | bytes[1] << 8 | bytes[2]),
            .frameType = static_cast<std::int8_t>(bytes[3]),
            .length = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5])};
}

// The mirror of Read. Only the low 24 bits of the bit rate are kept, so it must not exceed
// 16777215.
void AudioFrameHeader::Write(std::span<std::uint8_t, SIZE> bytes) const {
    bytes[0] = static_cast<std::uint8_t>(bitRate >> 16);
    bytes[1] = static_cast<std::uint8_t>(bitRate >> 8);
    bytes[2] = static_cast<std::uint8_t>(bitRate);
    bytes[3] = static_cast<std::uint8_t>(frameType);
    bytes[4] = static_cast<std::uint8_t>(length >> 8);
    bytes[5] = static_cast<std::uint8_t>(length);
}

// Defaulted here rather than in the header, where the encoder and decoder are only declared:
// unique_ptr needs the complete types to delete them.
CAudioCodec::CAudioCodec() = default;
CAudioCodec::~CAudioCodec() = default;

CodecResult CAudioCodec::EncodeOpen(const _WaveFileParams& params, Text codecName) {
    // Being open in either direction counts, so an object has to be closed before it can change
    // direction.
    if (IsOpen()) {
        return CODEC_OK;
    }
    const std::string name(codecName);
    // Set before the checks below. If one of them fails there is still no encoder, so the object
    // does not count as open and a later attempt starts afresh.
    m_codec = FindLinkedCodec(name);
    if (m_codec == nullptr) {
        return EncodeOpenFailed(CODEC_NOT_FOUND, "LoadUSCCodecByName()", Format("Cannot find %s codec.", name.c_str()));
    }
    // Name and options must both match. The row supplies the tag that EncodeProc later reports.
    const auto* format = std::ranges::find_if(SPEECH_FORMATS, [this](const SpeechFormat& row) {
        return row.codecName == m_codec->name && row.options == m_codec->options;
    });
    if (format == std::end(SPEECH_FORMATS)) {
        return EncodeOpenFailed(CODEC_NOT_FOUND, "GetUSCCodecParamsByFormat()",
                                Format("Cannot find %s codec format description.", name.c_str()));
    }
    if (params.bitsPerSample != SPEECH_SAMPLE_BITS) {
        return EncodeOpenFailed(
            CODEC_BAD_FORMAT, "",
            Format("Bits per sample must be %d for the %s codec.", SPEECH_SAMPLE_BITS, name.c_str()));
    }
    if (params.samplesPerSecond != SPEECH_SAMPLE_RATE) {
        return EncodeOpenFailed(
            CODEC_BAD_FORMAT, "",
            Format("Must be %u samples per seconds for the %s codec.", SPEECH_SAMPLE_RATE, name.c_str()));
    }
    if (params.channels != MONO) {
        return EncodeOpenFailed(CODEC_BAD_FORMAT, "", NOT_MONO);
    }
    m_formatTag = format->tag;
    m_encoder = m_codec->createEncoder();
    return m_encoder ? CODEC_OK : EncodeOpenFailed(CODEC_FAILED, "EncodeOpen", "USCEncoderInit Error.");
}

CodecResult CAudioCodec::DecodeOpen(const _WaveFileParams& params, Text /*codecName*/) {
    if (IsOpen()) {
        return CODEC_OK;
    }
    // Of `params` only the tag and the channel count are looked at; the output is 16 kHz and 16
    // bits whatever it says.
    const auto* format = std::ranges::find(SPEECH_FORMATS, params.formatTag, &SpeechFormat::tag);
    if (format == std::end(SPEECH_FORMATS)) {
        return DecodeOpenFailed(CODEC_NOT_FOUND, "GetUSCCodecParamsByFormat()", "Cannot find format description.");
    }
    m_codec = FindLinkedCodec(format->codecName);
    if (m_codec == nullptr) {
        return DecodeOpenFailed(CODEC_NOT_FOUND, "LoadUSCCodecByName()", "LoadUSCCodecByName Error.");
    }
    if (params.channels != MONO) {
        return DecodeOpenFailed(CODEC_BAD_FORMAT, "", NOT_MONO);
    }
    m_decoder = m_codec->createDecoder();
    return m_decoder ? CODEC_OK : DecodeOpenFailed(CODEC_FAILED, "USCDecoderInit()", "USCDecoderInit Error.");
}

CodecResult CAudioCodec::EncodeProc(_WaveFileParams& params, ByteView pcm, std::span<std::uint8_t> out,
                                    std::size_t& outLength) {
    outLength = 0;
    if (!m_encoder) {
        return CODEC_FAILED;
    }
    // One header serves all frames, as encoding uses the codec's default rate. For G.722.1 that is
    // 24000 with a payload of 60, so a frame takes 66 bytes.
    const AudioFrameHeader header{.bitRate = m_codec->defaultRate.bitRate, .length = m_codec->defaultRate.payloadSize};
    const std::size_t frameSize = AudioFrameHeader::SIZE + header.length;
    SpeechFrame samples;
    // Sound short of a whole frame is not kept for the next call. From 1500 bytes two frames of
    // 640 are coded, and the caller has to present the last 220 again. The subtraction cannot
    // wrap, because outLength grows only by frames that fitted.
    while (pcm.size() >= SPEECH_FRAME_BYTES && out.size() - outLength >= frameSize) {
        const auto frame = out.subspan(outLength, frameSize);
        std::memcpy(samples.data(), pcm.data(), SPEECH_FRAME_BYTES);
        header.Write(frame.first<AudioFrameHeader::SIZE>());
        m_encoder->Encode(samples, frame.subspan(AudioFrameHeader::SIZE));
        pcm = pcm.subspan(SPEECH_FRAME_BYTES);
        outLength += frameSize;
    }
    // Replaces the whole structure even if no frame was coded; the fields not named here,
    // callerValue among them, become 0.
    params = {.formatTag = m_formatTag,
              .channels = MONO,
              .samplesPerSecond = SPEECH_SAMPLE_RATE,
              .blockAlign = static_cast<std::uint16_t>(frameSize),
              .bitRate = header.bitRate};
    return CODEC_OK;
}

CodecResult CAudioCodec::DecodeProc(_WaveFileParams& params, ByteView frames, std::span<std::uint8_t> out,
                                    std::size_t& outLength) {
    outLength = 0;
    if (!m_decoder) {
        return CODEC_FAILED;
    }
    SpeechFrame samples;
    while (out.size() - outLength >= SPEECH_FRAME_BYTES) {
        const auto payload = FirstPayload(*m_codec, frames);
        // Also the normal end of the input. The result is still CODEC_OK, so outLength is what
        // tells the caller how much was decoded.
        if (payload.empty()) {
            break;
        }
        m_decoder->Decode(payload, samples);
        std::memcpy(&out[outLength], samples.data(), SPEECH_FRAME_BYTES);
        // Moves on by the payload size of the rate, not by the length stated in the header.
        frames = frames.subspan(AudioFrameHeader::SIZE + payload.size());
        outLength += SPEECH_FRAME_BYTES;
    }
    params = {.formatTag = FORMAT_TAG_PCM,
              .channels = MONO,
              .samplesPerSecond = SPEECH_SAMPLE_RATE,
              .blockAlign = SPEECH_SAMPLE_BITS / 8,
              .bitsPerSample = SPEECH_SAMPLE_BITS};
    return CODEC_OK;
}

// Serves both directions. m_codec keeps its old value, but the processing calls test for the
// encoder or decoder before using it.
CodecResult CAudioCodec::Close() {
    m_encoder.reset();
    m_decoder.reset();
    return CODEC_OK;
}

}  // namespace mirvale

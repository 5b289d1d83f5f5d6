#include "MirvaleSocket/media/AudioClient.h"

#include <algorithm>

#include "shared/Log.h"

namespace mirvale {
namespace {

struct ChannelCodec {
    Text name;
    std::uint16_t formatTag;
};

constexpr ChannelCodec CODECS[] = {{AUDIO_CODEC_G7221, FORMAT_TAG_G7221}, {AUDIO_CODEC_AMRWB, FORMAT_TAG_AMRWB}};

constexpr _WaveFileParams PCM_FORMAT{.formatTag = FORMAT_TAG_PCM,
                                     .channels = 1,
                                     .samplesPerSecond = SPEECH_SAMPLE_RATE,
                                     .bitsPerSample = SPEECH_SAMPLE_BITS,
                                     .callerValue = 330};

bool Fail(Text step, Text message, std::optional<Text> detail = std::nullopt) {
    WriteLogERR(CAudioClient::MEDIUM.className, step, message, detail);
    return false;
}

}  // namespace

bool CAudioClient::SetCodec(Text name) {
    const ChannelCodec* codec = std::ranges::find(CODECS, name, &ChannelCodec::name);
    if (codec == std::end(CODECS)) return Fail("SetCodec()", "Audio Codec Not Found.", name);

    // Set-up repeats this for each address notice, and a running codec must not lose its state over that.
    if (codec->formatTag != m_nFormatTag) {
        m_bCodecReady = false;
        m_codecEncode.EncodeClose();
        m_codecDecode.DecodeClose();
        m_nFormatTag = codec->formatTag;
    }
    if (m_codecEncode.EncodeOpen(PCM_FORMAT, name) != CODEC_OK) {
        return Fail("SetCodec()", "Audio Codec Encode Open Error.", name);
    }
    const _WaveFileParams coded{.formatTag = m_nFormatTag, .channels = 1, .samplesPerSecond = SPEECH_SAMPLE_RATE};
    if (m_codecDecode.DecodeOpen(coded, name) != CODEC_OK) {
        return Fail("SetCodec()", "Audio Codec Decode Open Error.", name);
    }
    m_bCodecReady = true;
    return true;
}

std::optional<Bytes> CAudioClient::Encode(ByteView pcm) {
    _WaveFileParams format;
    Bytes frames(pcm.size());
    std::size_t length = 0;
    if (m_codecEncode.EncodeProc(format, pcm, frames, length) != CODEC_OK) {
        Fail("Encode()", "EncodeProc Error.");
        return std::nullopt;
    }
    frames.resize(length);
    return frames;
}

std::optional<Bytes> CAudioClient::Decode(ByteView frames) {
    _WaveFileParams format;
    Bytes pcm(AUDIO_BLOCK_SIZE);
    std::size_t length = 0;
    if (m_codecDecode.DecodeProc(format, frames, pcm, length) != CODEC_OK) {
        Fail("Decode()", "DecodeProc Error.");
        return std::nullopt;
    }
    pcm.resize(length);
    return pcm;
}

bool CAudioClient::SendFrames(ByteView frames) {
    return Send(
        BuildMediaRecord({.magic = MAGIC_AUDIO, .command = AUDIO_CMD_DATA, .time = TimeStamp(m_clock)}, frames));
}

void CAudioClient::OnRecord(const T_MEDIA_HEAD& header, ByteView payload) {
    if (header.command != AUDIO_CMD_DATA || payload.empty()) {
        return HandToPlayThread({header, {payload.begin(), payload.end()}});
    }
    std::optional<Bytes> pcm = m_bCodecReady ? Decode(payload) : std::nullopt;
    if (!pcm || pcm->empty()) {
        Fail("OnReceive()", m_bCodecReady ? "Decode Error." : "Not Initialize.");
        return;
    }
    CopyToRecorder(RECORD_STREAM_AUDIO_RECV, *pcm, header.time);
    T_AUDIO record{header, std::move(*pcm)};
    record.header.length = record.data.size();
    if (!HandToRecordThread(record)) HandToPlayThread(std::move(record));
}

}  // namespace mirvale

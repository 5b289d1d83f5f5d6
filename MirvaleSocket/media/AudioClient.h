// One peer's sound socket with its encoder and decoder. UI thread only.
#pragma once

#include "MirvaleCodec/speech/AudioCodec.h"
#include "MirvaleSocket/media/StreamClient.h"

namespace mirvale {

// 100 ms: what is captured at a time, and the most that one record is decoded to.
inline constexpr std::size_t AUDIO_BLOCK_SIZE = 5 * SPEECH_FRAME_BYTES;

class CAudioClient final : public CStreamClient<T_AUDIO> {
public:
    static constexpr Medium MEDIUM{.className = "CAudioClient",
                                   .title = "Audio",
                                   .magic = MAGIC_AUDIO,
                                   .maxRecordSize = 4096,
                                   .negoCommand = CMD_UDP_AUDIO_NEGO,
                                   .addressCommand = AUDIO_CMD_ADDR,
                                   .startCommand = AUDIO_CMD_INIT};

    CAudioClient(CClock& clock, Owner owner) : CStreamClient(MEDIUM, clock, std::move(owner)) {}

    bool SetCodec(Text name) override;
    std::optional<Bytes> Encode(ByteView pcm);
    // Frames beyond the fifth are left out.
    std::optional<Bytes> Decode(ByteView frames);

    bool SendFrames(ByteView frames);
    bool SendDummy() override { return SendFrames({}); }

private:
    void OnRecord(const T_MEDIA_HEAD& header, ByteView payload) override;

    std::uint16_t m_nFormatTag = 0;
    CAudioCodec m_codecEncode;
    CAudioCodec m_codecDecode;
};

}  // namespace mirvale

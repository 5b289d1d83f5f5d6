// G.722.1 as a linked codec. The coding itself is in g7221/.
#include "MirvaleCodec/speech/LinkedCodec.h"
#include "MirvaleCodec/speech/g7221/Decoder.h"
#include "MirvaleCodec/speech/g7221/Encoder.h"

namespace mirvale {
namespace {

constexpr SpeechRate RATES[] = {{16000, 40}, {24000, 60}, {32000, 80}};

class CG7221Encoder final : public CFrameEncoder {
public:
    static std::unique_ptr<CFrameEncoder> Create() { return std::make_unique<CG7221Encoder>(); }

    void Encode(const SpeechFrame& pcm, std::span<std::uint8_t> payload) override { m_encoder.Encode(pcm, payload); }

private:
    g7221::CEncoder m_encoder;
};

class CG7221Decoder final : public CFrameDecoder {
public:
    static std::unique_ptr<CFrameDecoder> Create() { return std::make_unique<CG7221Decoder>(); }

    // A damaged frame has been concealed and still fills its 20 ms, so the block goes on.
    void Decode(ByteView payload, SpeechFrame& pcm) override { m_decoder.Decode(payload, pcm); }

private:
    g7221::CDecoder m_decoder;
};

}  // namespace

constexpr LinkedCodec LINKED_G7221 = {
    .name = AUDIO_CODEC_G7221,
    .options = 0,
    .rates = RATES,
    .defaultRate = RATES[1],
    .createEncoder = CG7221Encoder::Create,
    .createDecoder = CG7221Decoder::Create,
};

}  // namespace mirvale

// AMR-WB as a linked codec, on vo-amrwbenc and opencore-amrwb. Both speak the storage format of RFC 4867; our payload
// is such a frame without its first byte, because the frame header already names the rate.
#include <opencore-amrwb/dec_if.h>
#include <vo-amrwbenc/enc_if.h>

#include <algorithm>

#include "MirvaleCodec/speech/LinkedCodec.h"

namespace mirvale {
namespace {

// A rate's place here is its mode number.
constexpr SpeechRate RATES[] = {{6600, 17},  {8850, 23},  {12650, 32}, {14250, 36}, {15850, 40},
                                {18250, 46}, {19850, 50}, {23050, 58}, {23850, 60}};

constexpr int MODE_SHIFT = 3;
constexpr int FRAME_IS_GOOD = 0x04;
constexpr int NO_SILENCE_SUPPRESSION = 0;

using StorageFrame = std::array<std::uint8_t, 1 + 64>;
using State = std::unique_ptr<void, void (*)(void*)>;

int ModeOf(std::size_t payloadSize) {
    return static_cast<int>(std::ranges::find(RATES, payloadSize, &SpeechRate::payloadSize) - std::begin(RATES));
}

class CAmrWbEncoder final : public CFrameEncoder {
public:
    static std::unique_ptr<CFrameEncoder> Create() {
        auto encoder = std::make_unique<CAmrWbEncoder>();
        return encoder->m_state ? std::move(encoder) : nullptr;
    }

    void Encode(const SpeechFrame& pcm, std::span<std::uint8_t> payload) override {
        StorageFrame frame{};
        E_IF_encode(m_state.get(), ModeOf(payload.size()), pcm.data(), frame.data(), NO_SILENCE_SUPPRESSION);
        std::copy_n(&frame[1], payload.size(), payload.begin());
    }

private:
    State m_state{E_IF_init(), E_IF_exit};
};

class CAmrWbDecoder final : public CFrameDecoder {
public:
    static std::unique_ptr<CFrameDecoder> Create() {
        auto decoder = std::make_unique<CAmrWbDecoder>();
        return decoder->m_state ? std::move(decoder) : nullptr;
    }

    void Decode(ByteView payload, SpeechFrame& pcm) override {
        StorageFrame frame{static_cast<std::uint8_t>(ModeOf(payload.size()) << MODE_SHIFT | FRAME_IS_GOOD)};
        std::ranges::copy(payload, &frame[1]);
        D_IF_decode(m_state.get(), frame.data(), pcm.data(), _good_frame);
    }

private:
    State m_state{D_IF_init(), D_IF_exit};
};

}  // namespace

constexpr LinkedCodec LINKED_AMRWB = {
    .name = AUDIO_CODEC_AMRWB,
    .options = OPTION_TRUNCATE,
    .rates = RATES,
    .defaultRate = RATES[0],
    .createEncoder = CAmrWbEncoder::Create,
    .createDecoder = CAmrWbDecoder::Create,
};

}  // namespace mirvale

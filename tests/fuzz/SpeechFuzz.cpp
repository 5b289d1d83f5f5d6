// Both speech decoders. The input's pieces are the payloads of one stream's records.
#include "MirvaleCodec/speech/AudioCodec.h"
#include "tests/fuzz/frame/Fuzz.h"

namespace mirvale::test {

void FuzzOne(ByteView input) {
    for (const std::uint16_t tag : {FORMAT_TAG_G7221, FORMAT_TAG_AMRWB}) {
        CAudioCodec codec;
        _WaveFileParams format{.formatTag = tag, .channels = 1};
        Require(codec.DecodeOpen(format) == CODEC_OK, "the decoder opens");

        // The odd byte must stay unused.
        Bytes pcm(5 * SPEECH_FRAME_BYTES + 1);
        for (const Bytes& frames : Pieces(input)) {
            std::size_t length = 0;
            Require(codec.DecodeProc(format, frames, pcm, length) == CODEC_OK, "no bytes make the decoder fail");
            Require(length < pcm.size() && length % SPEECH_FRAME_BYTES == 0, "it gives whole frames that fit");
        }
    }
}

}  // namespace mirvale::test

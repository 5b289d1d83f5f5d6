// A request to the recorder process. It is only read: carried out, it would write wherever the input says.
#include "MirvaleSocket/recording/MencoderProtocol.h"
#include "tests/fuzz/frame/Fuzz.h"

namespace mirvale::test {

void FuzzOne(ByteView input) {
    const std::optional<T_MENCODER_HEAD> head = ReadMencoderHead(input);
    if (!head) return;
    Require(AsChars(input).starts_with(AsChars(WriteMencoderHead(*head))), "a header is written as it was read");

    const std::optional<VideoOrder> order = ParseOpenRequest(input.subspan(HEADER_SIZE));
    if (!order) return;
    Require(ParseOpenRequest(WriteOpenRequest(*order)) == order, "an order is written as it was read");
    // Both end up among ffmpeg's arguments.
    Require(order->output.is_absolute() && !order->codec.starts_with('-'), "no part of it can pass for an option");
}

}  // namespace mirvale::test

// The picture decoder.
#include "MirvaleCodec/picture/ImageCodec.h"
#include "tests/fuzz/frame/Fuzz.h"

namespace mirvale::test {

void FuzzOne(ByteView input) {
    // Larger pictures would only be slower.
    constexpr std::size_t CAPACITY = std::size_t{320} * 240 * 3;
    const std::optional<Bitmap> picture = CImageCodec::DecodeProc(input, CAPACITY);
    if (!picture) return;
    Require(picture->IsComplete() && picture->header.IsTopDown(), "a picture is whole and top-down");
    Require(picture->pixels.size() <= CAPACITY, "it is within the capacity");
}

}  // namespace mirvale::test

// Turns bitmaps into baseline JPEG pictures and back. It holds no state, so any thread may call it at any time.
// Every failure is logged here.
#pragma once

#include <optional>

#include "MirvaleCodec/picture/Bitmap.h"
#include "platform/Bytes.h"

namespace mirvale {

constexpr Text IMAGE_CODEC_JPEG = "JPEG";

class CImageCodec {
public:
    // There is nothing to open or close; 0 is success, as with the speech codec.
    static int EncodeOpen(Text /*codecName*/) { return 0; }
    static int DecodeOpen(Text /*codecName*/) { return 0; }
    static int EncodeClose() { return 0; }
    static int DecodeClose() { return 0; }

    // Codes a complete bottom-up bitmap of 8, 24 or 32 bits at a quality of 1 to 100, in at most `capacity` bytes.
    // The same bitmap always gives the same bytes.
    static std::optional<Bytes> EncodeProc(const Bitmap& bitmap, int quality, std::size_t capacity);

    // Gives a top-down bitmap of 8, 24 or 32 bits. Safe for any bytes: a picture that is cut short or damaged fails,
    // and one whose pixels would take more than `capacity` bytes fails before memory is spent on it.
    static std::optional<Bitmap> DecodeProc(ByteView jpeg, std::size_t capacity);
};

}  // namespace mirvale

// Pixel work on pictures that lie in anyone's memory. Keeps no state, so any thread may call it.
#pragma once

#include <array>

#include "MirvaleCodec/picture/Bitmap.h"
#include "MirvaleCommon/devices/PictureSurface.h"
#include "platform/camera/CameraTypes.h"

namespace mirvale {

// A borrowed picture. The planes' rows are in the order that the header's height says.
struct PixelRows {
    BitmapHeader header;
    std::array<T_CAMERA_FRAME::Plane, 3> planes;

    // The bitmap must be complete.
    static PixelRows Of(const Bitmap& bitmap);
    static PixelRows Of(const T_CAMERA_FRAME& frame, int bitCount);
};

struct PictureRect {
    int left = 0;
    int top = 0;
    PictureSize size;
};

// From 24, 16 or 12 bits to 32, 24 or 16.
void ConvertDepth(const PixelRows& source, int bitCount, Bitmap& target);

// The same picture with its rows stored in the other order.
void ReverseRows(const PixelRows& source, Bitmap& target);

// Draws a picture of 32, 24, 16 or 12 bits over `place`, repeating or leaving out rows and columns. The place may reach
// beyond the canvas on the right and at the bottom.
void Stretch(const PixelRows& source, PictureRect place, PreparedPicture& canvas);

}  // namespace mirvale

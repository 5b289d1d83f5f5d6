// Where pictures are shown. The thread that has a picture does the work of preparing it; the surface only puts it on
// the screen. Any thread may call a surface, and none of the calls waits for the UI thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirvale {

// 0xAARRGGBB, always opaque.
using ScreenColour = std::uint32_t;

constexpr ScreenColour MakeScreenColour(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return 0xFF000000 | red << 16 | green << 8 | blue;
}

struct PictureSize {
    int width = 0;
    int height = 0;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    bool operator==(const PictureSize&) const = default;
};

// A line of text over the surface's top right corner.
struct PictureMark {
    std::string text;
    std::optional<ScreenColour> colour;  // The surface's own text colour when there is none.
    int inset = 0;
    int lineHeight = 0;  // When set, the text stands at the bottom of a line this high.

    bool operator==(const PictureMark&) const = default;
};

// Ready to be copied to the surface's top left corner: top row first, no gaps.
struct PreparedPicture {
    PictureSize size;
    std::vector<ScreenColour> pixels;
    std::vector<PictureMark> marks;
};

class CPictureSurface {
public:
    virtual ~CPictureSurface() = default;

    // In the screen's pixels. Empty while nobody could see a picture, so that none is prepared.
    virtual PictureSize Size() const = 0;
    // Replaces the picture before it, even one that has not reached the screen yet.
    virtual void Present(PreparedPicture picture) = 0;
    virtual void Clear() = 0;
};

}  // namespace mirvale

// What the picture tests share.
#pragma once

#include <gmock/gmock.h>

#include <cstdlib>
#include <mutex>

#include "MirvaleCodec/picture/Bitmap.h"
#include "MirvaleCommon/devices/PictureSurface.h"

namespace mirvale::test {

constexpr ScreenColour BLACK = MakeScreenColour(0, 0, 0);
constexpr ScreenColour GREY = MakeScreenColour(128, 128, 128);
constexpr ScreenColour WHITE = MakeScreenColour(255, 255, 255);
constexpr ScreenColour RED = MakeScreenColour(255, 0, 0);
constexpr ScreenColour BLUE = MakeScreenColour(0, 0, 255);

// Red in the top left quarter and blue elsewhere, at 24 bits.
inline Bitmap RedCorner(int width, int height) {
    Bitmap bitmap = Bitmap::Blank({width, height, 24});
    for (std::size_t y = 0; y < bitmap.header.Rows(); ++y) {
        for (int x = 0; x < width; ++x)
            bitmap.Row(y)[3 * x + (x < width / 2 && y < bitmap.header.Rows() / 2 ? 2 : 0)] = 255;
    }
    return bitmap;
}

class CKeepingSurface final : public CPictureSurface {
public:
    explicit CKeepingSurface(PictureSize size) : m_size(size) {}

    PictureSize Size() const override { return m_size; }
    void Present(PreparedPicture picture) override {
        const std::scoped_lock lock(m_mutex);
        m_picture = std::move(picture);
    }
    void Clear() override { Present({}); }

    PreparedPicture Picture() const {
        const std::scoped_lock lock(m_mutex);
        return m_picture;
    }
    ScreenColour At(int x, int y) const {
        const std::scoped_lock lock(m_mutex);
        return m_picture.pixels.at(y * m_picture.size.width + x);
    }

private:
    const PictureSize m_size;
    mutable std::mutex m_mutex;
    PreparedPicture m_picture;
};

MATCHER_P(IsNear, expected, "") {
    const auto near = [&](int shift) {
        return std::abs(int(arg >> shift & 0xFF) - int(expected >> shift & 0xFF)) <= 8;
    };
    return near(0) && near(8) && near(16);
}

// The test card has white, red and blue bars at the top, and white and black patches at the bottom. Where only the
// middle part of its width is shown, as `shown` of it, the places that are cut off are not looked at.
inline void ExpectTestCard(const CKeepingSurface& surface, double shown = 1) {
    // Named apart from the binding, which clang-tidy's older parser does not let a lambda capture.
    const auto [shownWidth, shownHeight] = surface.Size();
    const auto width = shownWidth;
    const auto height = shownHeight;
    const auto expect = [&](double across, int down, ScreenColour colour) {
        const double x = (across - (1 - shown) / 2) / shown;
        if (x >= 0 && x < 1) {
            EXPECT_THAT(surface.At(static_cast<int>(x * width), down), IsNear(colour)) << across;
        }
    };
    expect(1.0 / 14, height / 10, WHITE);
    expect(11.0 / 14, height / 10, RED);
    expect(13.0 / 14, height / 10, BLUE);
    expect(1.0 / 4, height * 9 / 10, WHITE);
    expect(5.0 / 8, height * 9 / 10, BLACK);
}

}  // namespace mirvale::test

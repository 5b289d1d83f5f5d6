/*
 * Checks how CImageDevice converts, flips and draws bitmaps, with no camera involved. Small
 * pictures with known bytes pin down the arithmetic and the row padding, and larger ones with a
 * red upper left quarter show whether a drawing is upright, unsheared and in place. A surface that
 * keeps its pixels and marks takes the place of a window, and a manual clock makes the frame rate
 * exact.
 */
#include <gmock/gmock.h>

#include "MirvaleCommon/devices/ImageDevice.h"
#include "tests/MirvaleCommon/devices/Pictures.h"
#include "tests/support/ManualClock.h"

namespace mirvale::test {
namespace {

using Pixels = std::vector<std::uint8_t>;

class ImageDisplay : public testing::Test {
protected:
    // Declared before device, which is built with it and so must also be destroyed first.
    CManualClock clock;
    CImageDevice device{clock};
};

TEST_F(ImageDisplay, ConvertsAPixelBetweenAllDepths) {
    // Rows are padded to four bytes, and the 9s in the source padding must come out as 0. 16 bits
    // means 5-6-5, scaled and cut: blue 254 * 31 / 255 gives 30, and back 30 * 255 / 31 gives 246.
    // 12 bits holds Y, U, V at full range: for 0, 128, 255 red is 1.402 * 127 = 178, while green
    // would be negative and is held at 0.
    const std::tuple<int, Pixels, int, Pixels> cases[] = {
        {24, {1, 2, 3, 9}, 32, {1, 2, 3, 0}},
        {24, {1, 2, 3, 9}, 24, {1, 2, 3, 0}},
        {24, {255, 255, 255, 0}, 16, {0xFF, 0xFF, 0, 0}},
        {24, {254, 8, 9, 0}, 16, {0x3E, 0x08, 0, 0}},
        {16, {0xFF, 0xFF, 9, 9}, 24, {255, 255, 255, 0}},
        {16, {0x3E, 0x08, 9, 9}, 32, {246, 4, 8, 0}},
        {16, {0x3E, 0x08, 9, 9}, 16, {0x3E, 0x08, 0, 0}},
        {12, {255, 128, 128}, 16, {0xFF, 0xFF, 0, 0}},
        {12, {0, 128, 255}, 24, {0, 0, 178, 0}},
        {12, {100, 128, 131}, 32, {100, 97, 104, 0}},
        {12, {200, 255, 0}, 24, {255, 247, 20, 0}},
    };
    for (const auto& [from, source, to, expected] : cases) {
        Bitmap target;
        ASSERT_TRUE(device.ChangeImageBit({{1, -1, from}, source}, to, target));
        EXPECT_EQ(target, (Bitmap{{1, -1, to}, expected})) << from << " to " << to;
    }
}

TEST_F(ImageDisplay, FlipsEachPlaneOfI420AndSharesItsColourBetweenFourPixels) {
    // Eight bytes of Y, then two of U and two of V, one of each for a block of two by two pixels.
    Bitmap picture{{2, 4, 12}, {10, 20, 30, 40, 50, 60, 70, 80, 128, 138, 128, 118}};
    ASSERT_TRUE(device.ChangeImageLine(picture, picture));
    EXPECT_EQ(picture, (Bitmap{{2, -4, 12}, {70, 80, 50, 60, 30, 40, 10, 20, 138, 128, 118, 128}}));
    ASSERT_TRUE(device.ChangeImageBit(picture, 32, picture));
    // Y is 50 with U 10 above and V 10 below the middle: blue 50 + 17.7, green 50 - 3.4 + 7.1, red
    // 50 - 14.0, each cut to a whole number. Row 2 belongs to the other colour pair, 128 and 128,
    // and stays grey.
    EXPECT_THAT(picture.Row(1), testing::ElementsAre(67, 53, 35, 0, 77, 63, 45, 0));
    EXPECT_THAT(picture.Row(2), testing::ElementsAre(30, 30, 30, 0, 40, 40, 40, 0));
}

TEST_F(ImageDisplay, RefusesWithoutTouchingTheTarget) {
    const Bitmap good = RedCorner(320, 240);
    Bitmap cut = good;
    cut.pixels.pop_back();
    const Bitmap before = RedCorner(2, 2);
    Bitmap target = before;
    EXPECT_FALSE(device.ChangeImageBit(cut, 32, target) || device.ChangeImageLine(cut, target));
    // Each limit is one byte short: 320 * 240 * 4 = 307200 and 320 * 240 * 3 = 230400. The exact
    // size is accepted further down.
    EXPECT_FALSE(device.ChangeImageBit(good, 32, target, 307199) || device.ChangeImageLine(good, target, 230399));
    // 12 bits can be a source but not a target, and 32 bits a target but not a source.
    EXPECT_FALSE(device.ChangeImageBit(good, 12, target) ||
                 device.ChangeImageBit(Bitmap::Blank({4, 4, 32}), 24, target));
    EXPECT_EQ(target, before);
    EXPECT_TRUE(device.ChangeImageBit(good, 32, target, 307200));

    CKeepingSurface surface({10, 10});
    EXPECT_FALSE(device.DispSetImage(nullptr, good, true, false, false) ||
                 device.DispSetImage(&surface, cut, true, false, false));
}

TEST_F(ImageDisplay, DrawsPaddedRowsUnshearedAndUprightInEitherRowOrder) {
    for (const int height : {240, -240}) {
        for (const int bits : {16, 24, 32}) {
            // A row of 321 pixels takes 642 bytes at 16 bits and 963 at 24, padded to 644 and 964.
            // Ignoring the padding would shear the picture.
            Bitmap bitmap = RedCorner(321, height);
            CKeepingSurface surface({400, 200});
            ASSERT_TRUE(device.ChangeImageBit(bitmap, bits, bitmap) &&
                        device.DispSetImage(&surface, bitmap, false, false, false));
            // Without fitting, the picture keeps its size and is cut at the surface's 200 rows.
            EXPECT_EQ(surface.Picture().size, (PictureSize{321, 200}));
            EXPECT_THAT(
                (std::vector{surface.At(0, 0), surface.At(159, 119), surface.At(160, 119), surface.At(159, 120)}),
                testing::ElementsAre(RED, RED, BLUE, BLUE))
                << height << " rows of " << bits << " bits";
        }
    }
}

TEST_F(ImageDisplay, FitsThePictureBetweenGreyBars) {
    struct Case {
        PictureSize client;
        int left, top, width, height;
    };
    // The picture is 4 to 3. In 320 by 180 it becomes 240 by 180, with 80 / 2 = 40 columns of grey
    // on the left. In 241 by 180 the one spare column goes to the left.
    for (const auto& [client, left, top, width, height] : {Case{{320, 180}, 40, 0, 240, 180},
                                                           {{320, 250}, 0, 5, 320, 240},
                                                           {{241, 180}, 1, 0, 240, 180},
                                                           {{800, 600}, 0, 0, 800, 600}}) {
        std::vector<ScreenColour> expected(client.width * client.height, GREY);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                expected[(top + y) * client.width + left + x] = x < width / 2 && y < height / 2 ? RED : BLUE;
        }
        CKeepingSurface surface(client);
        ASSERT_TRUE(device.DispSetImage(&surface, RedCorner(640, 480), true, false, false));
        // Compared inside EXPECT_TRUE so that a failure prints the client size and not thousands
        // of pixels.
        EXPECT_TRUE(surface.Picture().pixels == expected) << client.width << " by " << client.height;
    }

    CKeepingSurface surface({160, 120});
    // Fitted to 120 rows the picture would be 120 * 2 / 4000 = 0.06 columns wide, which leaves
    // nothing but grey. The call must still succeed.
    ASSERT_TRUE(device.DispSetImage(&surface, RedCorner(2, 4000), true, false, false));
    EXPECT_THAT(surface.Picture().pixels, testing::Each(GREY));
}

TEST_F(ImageDisplay, MarksHighResolutionRecordingAndTheFrameRate) {
    CKeepingSurface surface({160, 120});
    const auto marks = [&](int width, bool frameRate, bool recording) {
        device.DispSetImage(&surface, RedCorner(width, 2), true, frameRate, recording);
        return surface.Picture().marks;
    };
    using Marks = std::vector<PictureMark>;
    // One pixel below the width of 1280 from which the high resolution mark appears. This drawing
    // counts towards the frame rate although it does not show it.
    EXPECT_EQ(marks(1279, false, false), Marks{});
    clock.Advance(999ms);
    // The rate stays at 0.0 until a full second has passed.
    EXPECT_EQ(marks(1280, true, false), (Marks{{"[高画質] ", WHITE, 1}, {"0.0 fps", WHITE, 0, 20}}));
    clock.Advance(1ms);
    // Three drawings in 1000 ms give 3.0; the next one comes alone after 2 s and gives 0.5.
    // Recording turns the rate red.
    EXPECT_EQ(marks(1280, true, true), (Marks{{"[高画質] ", WHITE, 1}, {"●録画", RED, 2}, {"3.0 fps", RED, 0, 20}}));
    clock.Advance(2s);
    EXPECT_EQ(marks(320, true, false), (Marks{{"0.5 fps", std::nullopt, 0, 20}}));
    // Closing resets the rate, even though no camera was open.
    device.CapClose();
    EXPECT_EQ(marks(320, true, false).at(0).text, "0.0 fps");
}

}  // namespace
}  // namespace mirvale::test

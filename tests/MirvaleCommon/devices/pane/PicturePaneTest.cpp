/*
 * Tests how pictures get from a drawing thread to a pane on the GUI thread. Draw sends a test
 * picture through the image device into the pane's surface, and At reads back what the pane
 * paints. The surface is shared, so it can outlive the pane.
 */
#include <gmock/gmock.h>

#include <QCoreApplication>

#include <thread>

#include "MirvaleCommon/controls/PicturePane.h"
#include "MirvaleCommon/devices/ImageDevice.h"
#include "tests/MirvaleCommon/devices/Pictures.h"
#include "tests/support/Wait.h"

namespace mirvale::test {
namespace {

class PicturePane : public testing::Test {
protected:
    PicturePane() {
        placeholder.fill(WHITE);
        pane->SetPlaceholder(placeholder);
        pane->resize(320, 180);
        pane->show();
    }

    ScreenColour At(int x, int y) const { return pane->grab().toImage().pixel(x, y); }
    void Draw(bool recording = false) { device.DispSetImage(surface.get(), RedCorner(64, 48), true, false, recording); }

    CImageDevice device;
    QPixmap placeholder{320, 180};
    std::unique_ptr<CPicturePane> pane = std::make_unique<CPicturePane>();
    std::shared_ptr<CPictureSurface> surface = pane->Surface();
};

TEST_F(PicturePane, ShowsTheNewestPictureOfAnotherThreadWithItsMark) {
    EXPECT_EQ(At(100, 40), WHITE);
    std::jthread([&] {
        Draw(false);
        Draw(true);
    }).join();
    ASSERT_TRUE(Eventually([&] { return pane->HasPicture(); }));
    // The 4:3 picture is 240 pixels wide at a height of 180, which leaves 40 at each side: x = 10
    // is margin, x = 100 is in the picture's left half.
    EXPECT_THAT((std::vector{At(10, 90), At(100, 40), At(100, 140)}), testing::ElementsAre(GREY, RED, BLUE));

    const QImage shown = pane->grab().toImage();
    int reddish = 0;
    // This corner lies in the right margin, so red here can only come from the recording mark.
    for (int y = 0; y < 20; ++y) {
        for (int x = 280; x < 320; ++x) reddish += qRed(shown.pixel(x, y)) > 200 ? 1 : 0;
    }
    EXPECT_GT(reddish, 20);

    surface->Clear();
    EXPECT_TRUE(Eventually([&] { return At(100, 40) == WHITE; }));
}

TEST_F(PicturePane, APlaceholderIsNotCoveredByAPictureFromBeforeIt) {
    Draw();
    pane->SetPlaceholder(placeholder);
    // Lets anything still queued from the first Draw arrive, which must not replace the
    // placeholder.
    QCoreApplication::processEvents();
    EXPECT_EQ(At(100, 40), WHITE);
    Draw();
    EXPECT_TRUE(Eventually([&] { return At(100, 40) == RED; }));
}

TEST_F(PicturePane, AsksForNoPicturesWhileHiddenAndMayGoWhileOneIsDrawn) {
    pane->hide();
    EXPECT_TRUE(surface->Size().IsEmpty());
    pane->resize(160, 120);
    pane->show();
    EXPECT_EQ(surface->Size(), (PictureSize{160, 120}));

    // Keeps drawing while the pane is destroyed. At the end of the test its destructor asks it to
    // stop and joins it, before the fixture's device and surface go.
    const std::jthread drawing([&](const std::stop_token& stop) {
        while (!stop.stop_requested()) Draw();
    });
    ASSERT_TRUE(Eventually([&] { return pane->HasPicture(); }));
    pane.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(surface->Size().IsEmpty());
}

}  // namespace
}  // namespace mirvale::test

/*
 * Opens simulated cameras through CImageDevice and checks the pictures, the preview, the choice of
 * mode and the log lines. A CTestCamera stands for a plugged camera with given modes for as long
 * as it lives, and the virtual camera is described by an environment variable. Most picture checks
 * go through Snapshot, which polls CapGetImage, converts the result to 24 bits and draws it on a
 * surface that keeps its pixels. The last test leaves CImageDevice aside and drives
 * CCameraControls with a small imitation of a video driver.
 */
#include <gmock/gmock.h>
#include <linux/videodev2.h>

#include <cstdlib>
#include <map>
#include <sstream>

#include "MirvaleCommon/devices/ImageDevice.h"
#include "platform/camera/CameraControls.h"
#include "tests/MirvaleCommon/devices/Pictures.h"
#include "tests/MirvaleCommon/devices/TestCameras.h"
#include "tests/support/TestHome.h"
#include "tests/support/Wait.h"

namespace mirvale::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// What a common webcam reports, and a format that cannot be used.
constexpr const char* WEBCAM_CAPS =
    "image/jpeg, width=640, height=480, framerate=(fraction){ 30000/1001, 15/1 };"
    "video/x-raw, format=YUY2, width=640, height=480, framerate=15/1;"
    "video/x-raw, format=YUY2, width=320, height=240, framerate=(fraction){ 15/1, 30/1, 20/1 };"
    "video/x-h264, width=1920, height=1080, framerate=30/1";

// The offers at 24 bits that the log names.
std::vector<std::string> LoggedOffers() {
    std::vector<std::string> offers;
    std::istringstream log(LogText());
    for (std::string line; std::getline(log, line);) {
        // Cuts off what stands before INF. Such a line must contain INF, since substr throws when
        // find gives npos.
        if (line.find("BIT: 24") != std::string::npos) offers.emplace_back(Trim(line.substr(line.find("INF"))));
    }
    return offers;
}

class Camera : public testing::Test {
protected:
    // The 1 makes setenv overwrite, so a test can change the description between two opens.
    static void PlugVirtualCamera(const char* description) { setenv("MIRVALE_VIRTUAL_CAMERA", description, 1); }

    // The camera's newest picture, converted as for sending, then drawn.
    std::unique_ptr<CKeepingSurface> Snapshot() {
        Bitmap image;
        // Polled because CapGetImage fails until the first picture has come in.
        EXPECT_TRUE(Eventually([&] { return device.CapGetImage(image); }));
        // A bottom-up picture has a positive height, which the surface below needs for its size.
        EXPECT_FALSE(image.header.IsTopDown());
        auto surface = std::make_unique<CKeepingSurface>(PictureSize{image.header.width, image.header.height});
        // Source and target are the same Bitmap, so this also covers conversion in place. The
        // surface has the picture's own size, so the drawing is neither scaled nor given bars.
        EXPECT_TRUE(device.ChangeImageBit(image, 24, image) &&
                    device.DispSetImage(surface.get(), image, true, false, false));
        return surface;
    }

    // At each depth: the picture and the preview show the test card, of which `shown` of the width is in view, and the
    // preview is cleared on closing.
    void ExpectTestCardAtEveryDepth(Text name, PictureSize size, double shown = 1) {
        for (const int bits : {24, 16, 12}) {
            SCOPED_TRACE(testing::Message() << name << ", " << size.width << " wide, " << bits << " bits");
            // Shared with the device, so the test can still look at the surface after CapClose has
            // cleared it.
            const auto preview = std::make_shared<CKeepingSurface>(PictureSize{160, 120});
            ASSERT_TRUE(device.CapOpen(name, size.width, size.height, bits, preview));
            const auto picture = Snapshot();
            ASSERT_EQ(picture->Size(), size);
            ExpectTestCard(*picture, shown);
            // The preview fills on its own, so it may lag behind the picture just taken.
            ASSERT_TRUE(Eventually([&] { return !preview->Picture().pixels.empty(); }));
            ExpectTestCard(*preview, shown);
            device.CapClose();
            EXPECT_TRUE(preview->Picture().pixels.empty());
        }
    }

    CImageDevice device;
};

TEST_F(Camera, PictureAndPreviewAreUprightAndInTrueColoursAtEveryDepth) {
    const CTestCamera webcam("Webcam", WEBCAM_CAPS, "videotestsrc is-live=true ! video/x-raw,format=RGB ! jpegenc");
    PlugVirtualCamera("videotestsrc");
    // 321 by 241 tries odd sizes: a 24-bit row is then 963 bytes padded to 964, and the halved
    // colour planes of 12 bits must round up.
    const std::pair<Text, PictureSize> cameras[] = {{"Virtual Camera", {320, 240}},
                                                    {"Virtual Camera", {321, 241}},
                                                    {"Virtual Camera", {1280, 720}},
                                                    {"Webcam", {640, 480}}};
    for (const auto& [name, size] : cameras) ExpectTestCardAtEveryDepth(name, size);
    EXPECT_THAT(LogText(), testing::Not(HasSubstr("ERR")));
}

TEST_F(Camera, TakesTheFastestModeOfTheSizeAndLogsEveryOffer) {
    const CTestCamera webcam("Webcam", WEBCAM_CAPS,
                             "videotestsrc is-live=true ! video/x-raw,framerate=30/1 ! identity");
    ASSERT_TRUE(device.CapOpen(" Webcam ", 320, 240, 24));
    // 30000/1001 is logged as 29, cut and not rounded. The 15 frames a second that both JPEG and
    // YUY2 offer at 640 by 480 appear once, and H.264 not at all. A star marks an offer that beats
    // those before it: 15 is the first of the right size, 30 is faster, 20 is not.
    EXPECT_THAT(
        LoggedOffers(),
        ElementsAre("INF\tCAPDEV [W: 640 H: 480 FPS: 29 BIT: 24] -", "INF\tCAPDEV [W: 640 H: 480 FPS: 15 BIT: 24] -",
                    "INF\tCAPDEV [W: 320 H: 240 FPS: 15 BIT: 24] *", "INF\tCAPDEV [W: 320 H: 240 FPS: 30 BIT: 24] *",
                    "INF\tCAPDEV [W: 320 H: 240 FPS: 20 BIT: 24] -"));
    Snapshot();
    Bitmap image;
    // The picture needs 320 * 240 * 3 = 230400 bytes, one more than this limit. The refusal leaves
    // the image empty.
    EXPECT_FALSE(device.CapGetImage(image, 230399));
    EXPECT_EQ(image, Bitmap());

    // 1920 by 1080 is offered in H.264 alone, and 32 bits is not a depth for capturing.
    EXPECT_FALSE(device.CapOpen("Webcam", 1920, 1080, 24) || device.CapOpen("Webcam", 320, 240, 32));
    // A failed CapOpen also leaves the camera closed that was open before it.
    EXPECT_FALSE(device.IsCapOpen() || device.CapGetImage(image));

    using Formats = std::vector<BitmapHeader>;
    EXPECT_EQ(
        device.CapDeviceFormatList("Webcam"),
        (Formats{{640, 480, 24}, {640, 480, 16}, {640, 480, 12}, {320, 240, 24}, {320, 240, 16}, {320, 240, 12}}));
    // Listing the formats leaves the camera open for its controls but without pictures, so
    // IsCapOpen holds while CapGetImage fails.
    EXPECT_TRUE(device.IsCapOpen() && device.CapSetCameraControl(-1, -1));
    EXPECT_FALSE(device.CapGetImage(image) || device.IsCapSetCameraControl());
}

TEST_F(Camera, OneWithoutTheSizeGivesItAtEveryDepthFromTheNearestLargerMode) {
    const CTestCamera wide("Wide camera",
                           "image/jpeg, width=1280, height=720, framerate=30/1;"
                           "image/jpeg, width=1920, height=1080, framerate=30/1",
                           "videotestsrc is-live=true ! video/x-raw,format=RGB ! jpegenc");
    const CTestCamera vga("VGA camera", "video/x-raw, format=YUY2, width=640, height=480, framerate=30/1",
                          "videotestsrc is-live=true ! identity");
    // The wide camera's pictures lose an eighth at either side, to come to the shape of 320 by 240.
    const std::tuple<Text, PictureSize, double> cameras[] = {
        {"Wide camera", {320, 240}, 0.75}, {"VGA camera", {320, 240}, 1}, {"VGA camera", {160, 120}, 1}};
    for (const auto& [name, size, shown] : cameras) ExpectTestCardAtEveryDepth(name, size, shown);
    // The star falls on 1280 by 720, the smaller of the two modes that cover 320 by 240.
    EXPECT_THAT(LoggedOffers(), testing::Contains("INF\tCAPDEV [W:1280 H: 720 FPS: 30 BIT: 24] *"));
    EXPECT_THAT(LogText(), testing::Not(HasSubstr("ERR")));
    // A mode must cover both sides: 1920 by 1080 is wide enough for 1920 by 1200 but not high
    // enough.
    EXPECT_FALSE(device.CapOpen("VGA camera", 800, 600, 24) || device.CapOpen("Wide camera", 1920, 1200, 24));
}

TEST_F(Camera, NumbersRepeatedNamesAndFollowsThePlugging) {
    const CTestCamera first("Twin", WEBCAM_CAPS, "videotestsrc is-live=true pattern=red");
    CImageDevice::ComInit();
    // The suffix exists only while two cameras share the name, and names match by case.
    EXPECT_FALSE(device.CapOpen("Twin (2)", 320, 240, 24) || device.CapOpen("twin", 320, 240, 24) ||
                 device.CapOpen("", 320, 240, 24));
    EXPECT_EQ(LogText(), "");
    {
        const CTestCamera second("Twin", WEBCAM_CAPS, "videotestsrc is-live=true pattern=blue");
        // A superset, so that other cameras may be in the list as well.
        EXPECT_THAT(device.CapGetDeviceList(), testing::IsSupersetOf({"Twin", "Twin (2)"}));
        ASSERT_TRUE(device.CapOpen("Twin", 320, 240, 24));
        EXPECT_THAT(Snapshot()->At(0, 0), IsNear(RED));
        // Opens the second while the first is still running; a red picture left over from that one
        // would fail the check below.
        ASSERT_TRUE(device.CapOpen("Twin (2)", 320, 240, 24));
        EXPECT_THAT(Snapshot()->At(0, 0), IsNear(BLUE));
    }
    // The second camera was unplugged at the end of the block, while the device still had it open.
    EXPECT_THAT(device.CapGetDeviceList(), testing::Not(testing::Contains("Twin (2)")));
    CImageDevice::ComExit();
}

TEST_F(Camera, OneThatCannotStartIsLoggedAndLeftClosed) {
    const CTestCamera gone("Gone", WEBCAM_CAPS, "v4l2src device=/nonexistent");
    EXPECT_FALSE(device.CapOpen("Gone", 320, 240, 24) || device.IsCapOpen());
    EXPECT_THAT(LogText(), HasSubstr("ERR\tCImageDevice::CapOpen()\tm_pMediaControl->Run()\tUnknown Error.\t"));

    // An unknown element already fails when the camera is bound, a step before the Run that the
    // first camera could not pass.
    PlugVirtualCamera("nosuchsource");
    EXPECT_FALSE(device.CapOpen("Virtual Camera", 320, 240, 24));
    EXPECT_THAT(LogText(), HasSubstr("ERR\tCImageDevice::CapOpen()\tpMoniker->BindToObject()\t"));
}

TEST_F(Camera, OneWithADeviceNodeIsReadFromThatNode) {
    // /dev/null can be opened but is no video device. The log naming it shows that the node was
    // used and not the given pipeline, which would have worked.
    const CTestCamera webcam("Webcam", WEBCAM_CAPS, "videotestsrc is-live=true", "/dev/null");
    EXPECT_FALSE(device.CapOpen("Webcam", 320, 240, 24));
    EXPECT_THAT(LogText(), HasSubstr("/dev/null"));
}

TEST_F(Camera, OneThatFailsInUseGivesNoStalePictureAndOneErrorLine) {
    // The source delivers 20 buffers and then reports an error.
    PlugVirtualCamera("videotestsrc is-live=true ! identity error-after=20");
    ASSERT_TRUE(device.CapOpen("Virtual Camera", 320, 240, 24));
    Bitmap image;
    const auto errorLine =
        "CImageDevice::CapGetImage()\tm_pSampleGrabber->GetCurrentBuffer()\tフィルタが接続されていない。";
    // CapGetImage also fails before the first picture, so the log line is needed to tell that the
    // camera has really broken off.
    ASSERT_TRUE(
        Eventually([&] { return !device.CapGetImage(image) && LogText().find(errorLine) != std::string::npos; }));
    const std::string log = LogText();
    EXPECT_FALSE(device.CapGetImage(image));
    // Further calls keep failing but add no line, or a call would fill the log.
    EXPECT_EQ(LogText(), log);
}

TEST_F(Camera, OneThatNeverDeliversIsNotWaitedForForEver) {
    // Drops each buffer, so the camera starts well and yet no picture arrives.
    PlugVirtualCamera("videotestsrc is-live=true ! identity drop-probability=1");
    ASSERT_TRUE(device.CapOpen("Virtual Camera", 320, 240, 24));
    Bitmap image;
    // The pictures of an hour's call: waiting for each would outlast any test.
    for (int i = 0; i < 5 * 3600; ++i) ASSERT_FALSE(device.CapGetImage(image));
}

// Like the driver of USB cameras, it has no full automatic exposure and refuses a time while the automatic is on.
TEST(CameraControls, SwitchTheAutomaticTheWayThatAWebcamWantsIt) {
    std::map<std::uint32_t, int> values{{V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_APERTURE_PRIORITY},
                                        {V4L2_CID_EXPOSURE_ABSOLUTE, 156}};
    // Stands in for ioctl: false means that the driver refused. Focus is not among the values, so
    // its query and its setting both fail.
    const CCameraControls controls([&](unsigned long request, void* argument) {
        if (request == VIDIOC_QUERYCTRL) {
            auto& query = *static_cast<v4l2_queryctrl*>(argument);
            query.maximum = 2047;
            return values.contains(query.id);
        }
        auto& control = *static_cast<v4l2_control*>(argument);
        if (!values.contains(control.id)) return false;
        if (request == VIDIOC_G_CTRL) {
            control.value = values[control.id];
            return true;
        }
        // The mode takes anything but full automatic, and the time is taken in manual mode only.
        const bool allowed = control.id == V4L2_CID_EXPOSURE_AUTO
                                 ? control.value != V4L2_EXPOSURE_AUTO
                                 : values[V4L2_CID_EXPOSURE_AUTO] == V4L2_EXPOSURE_MANUAL;
        if (allowed) values[control.id] = control.value;
        return allowed;
    });

    EXPECT_EQ(controls.GetRange(CameraControl::Exposure).value().maximum, 2047);
    // Works only in the right order: first the mode goes from aperture priority to manual, then
    // 300 is accepted.
    ASSERT_TRUE(controls.Set(CameraControl::Exposure, {.value = 300}));
    EXPECT_THAT(controls.Get(CameraControl::Exposure).value(), testing::FieldsAre(300, false));
    // Full automatic is refused, so aperture priority has to serve as the automatic. The time of
    // 300 stays stored and is read back with it.
    ASSERT_TRUE(controls.Set(CameraControl::Exposure, {.automatic = true}));
    EXPECT_THAT(controls.Get(CameraControl::Exposure).value(), testing::FieldsAre(300, true));
    EXPECT_FALSE(controls.GetRange(CameraControl::Focus) || controls.Set(CameraControl::Focus, {.value = 1}));
}

}  // namespace
}  // namespace mirvale::test

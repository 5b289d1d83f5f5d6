// From one engine's microphone and camera to the other's loudspeaker and pane, with the real gateway and real devices.
#include "MirvaleCommon/devices/AudioDevice.h"
#include "MirvaleCommon/devices/ImageDevice.h"
#include "MirvaleSocket/media/AudioThread.h"
#include "MirvaleSocket/media/ImageThread.h"
#include "shared/Settings.h"
#include "tests/MirvaleCommon/devices/Pictures.h"
#include "tests/MirvaleSocket/media/MediaFixture.h"
#include "tests/support/TestSoundServer.h"

namespace mirvale::test {
namespace {

// Both values are atomic because the playing and showing threads are given their addresses, while
// the test changes the state from its own thread.
struct Call : TwoMediaPhones {
    std::atomic<CallState> callState = CALL_STATE_TALKING;
    std::atomic<bool> off = false;
};

struct CallSound : Call, testing::WithParamInterface<std::tuple<Text, Text>> {};

// Runs the whole way of the sound, from recording through encoding, sending and decoding to
// playing.
TEST_P(CallSound, GoesFromMicrophoneToLoudspeakerExceptOnHold) {
    const auto [transport, codec] = GetParam();
    taro.codec = hanako.codec = codec;
    transport == "TCP" ? ConnectTCP() : ConnectUDP();

    CTestSoundServer sound;
    CTestLoudspeaker& loudspeaker = sound.AddLoudspeaker("Hanako's loudspeaker");
    CTestMicrophone& microphone = sound.AddMicrophone("Taro's microphone");
    // The play device is chosen before the player thread is made, so the thread finds the test
    // loudspeaker.
    SetPlayDevice("Hanako's loudspeaker");
    const CAudioThread player({.partner = taro.address, .callState = &callState, .cameraWatch = &off});
    ASSERT_TRUE(hanako.phone.SetAudioThread(taro.address, &player));
    // Declared after the player and the sound server, the capture is destroyed before them, so no
    // block is recorded into objects that are already gone.
    CAudioDevice capture;
    capture.Create(4, AUDIO_BLOCK_SIZE, [&](ByteView pcm) { EXPECT_TRUE(taro.phone.SendAudio(hanako.address, pcm)); });
    ASSERT_TRUE(capture.RecOpen("Taro's microphone") && capture.RecStart());

    microphone.Hum(600);
    EXPECT_TRUE(loudspeaker.Hears(600));
    callState = CALL_STATE_HOLD;
    EXPECT_TRUE(loudspeaker.FallsSilent());
    // The tone changes during the hold. Hearing 1000 afterwards can then only come from sound
    // recorded since, not from a rest of the 600 that was still queued.
    microphone.Hum(1000);
    callState = CALL_STATE_TALKING;
    EXPECT_TRUE(loudspeaker.Hears(1000));
}

// Two transports with two codecs make four runs.
INSTANTIATE_TEST_SUITE_P(, CallSound,
                         testing::Combine(testing::Values("UDP", "TCP"),
                                          testing::Values(AUDIO_CODEC_G7221, AUDIO_CODEC_AMRWB)));

struct CallPictures : Call {
    // Connects the pane to the pictures that Hanako receives from Taro. The caller owns the thread
    // and has to keep it for as long as pictures may arrive, as the phone is given a bare pointer.
    std::unique_ptr<CImageThread> ShowIn(const std::shared_ptr<CKeepingSurface>& pane) {
        auto display = std::make_unique<CImageThread>(CImageThread::Setup{taro.address, &device, {pane}, &callState});
        EXPECT_TRUE(hanako.phone.SetImageThread(taro.address, display.get()));
        return display;
    }

    static bool Shows(const CKeepingSurface& pane) {
        return Eventually([&] { return !pane.Picture().pixels.empty(); });
    }

    CImageDevice device;
};

TEST_F(CallPictures, ArriveTheRightWayUpAndInTheRightColoursFromEveryCameraDepth) {
    ConnectUDP();
    // The variable has to be set before the camera is opened below, since it decides what the
    // virtual camera shows.
    setenv("MIRVALE_VIRTUAL_CAMERA", "videotestsrc pattern=smpte", 1);
    for (const int depth : {24, 16, 12}) {
        SCOPED_TRACE(depth);
        // A fresh pane for each depth keeps the picture of the previous round from satisfying the
        // wait.
        const auto pane = std::make_shared<CKeepingSurface>(PictureSize{320, 240});
        const auto display = ShowIn(pane);
        Bitmap image;
        ASSERT_TRUE(device.CapOpen("Virtual Camera", 320, 240, depth));
        // A camera needs a moment for its first picture, so the request is repeated until it
        // succeeds.
        ASSERT_TRUE(Eventually([&] { return device.CapGetImage(image); }));
        device.CapClose();
        // Source and target are the same bitmap, so the conversion to 24 bits has to cope with
        // writing over its own input.
        ASSERT_TRUE(device.ChangeImageBit(image, 24, image));

        taro.SendWholeFrame(image, hanako.address);
        ASSERT_TRUE(Shows(*pane));
        ExpectTestCard(*pane);
    }
}

TEST_F(CallPictures, OfAWidthWithPaddedRowsAreNotSheared) {
    ConnectTCP();
    // A row of 321 pixels takes 963 bytes and is padded to 964. Code that overlooks the padding
    // shifts the picture by one byte more in every row.
    const auto pane = std::make_shared<CKeepingSurface>(PictureSize{321, 240});
    const auto display = ShowIn(pane);
    const Bitmap bitmap = RedCorner(321, 240);
    COutgoingFrame frame(bitmap, 90);
    ASSERT_TRUE(taro.phone.SendImage(frame, hanako.address, ImageSendMode::Whole));
    ASSERT_TRUE(Shows(*pane));
    // The edge between red and blue lies between x = 150 and x = 170. At row 110 a shear of one
    // byte a row would amount to about 36 pixels and move the edge past one of these points, while
    // row 2 would still look right.
    for (const int y : {2, 110}) {
        EXPECT_THAT(pane->At(150, y), IsNear(RED));
        EXPECT_THAT(pane->At(170, y), IsNear(BLUE));
    }
    EXPECT_THAT(pane->At(2, 237), IsNear(BLUE));
}

TEST_F(CallPictures, OfMoreThan255FragmentsArrive) {
    ConnectUDP();
    taro.recording = hanako.recording = true;
    // Noise hardly compresses, which drives the number of fragments past what one byte can count.
    taro.SendWholeFrame(Noise(800, 600), hanako.address);
    ASSERT_TRUE(Eventually([&] { return !hanako.pictures.empty(); }));

    EXPECT_EQ(hanako.pictures[0].header.magic, MAGIC_IMAGE_EX);
    // The negative height marks a bitmap whose rows run from top to bottom.
    EXPECT_EQ(hanako.pictures[0].bitmap.header, (BitmapHeader{800, -600, 24}));
    ASSERT_EQ(taro.copies.size(), 1);
    EXPECT_EQ(hanako.copies.at(0).header.stream, RECORD_STREAM_IMAGE_RECV);
    // The copies for the recorder hold the encoded picture, so equal bytes on both sides prove
    // that the fragments were joined without loss or change.
    EXPECT_TRUE(hanako.copies.at(0).data == taro.copies[0].data);
}

}  // namespace
}  // namespace mirvale::test

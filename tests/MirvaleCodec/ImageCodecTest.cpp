/*
 * Codes generated pictures as JPEG and decodes them again, checking the segments written, the
 * pixels that return and the refusals that are logged. Segments takes a coded picture apart up to
 * its scan, and LargestDifference compares pictures row by row, whichever way up they are stored.
 * ExpectLogged looks only at the end of the log, so it has to follow directly on the call that
 * failed.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <map>

#include "MirvaleCodec/picture/ImageCodec.h"
#include "tests/MirvaleCodec/Signals.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestHome.h"

namespace mirvale::test {
namespace {

using testing::ContainsRegex;
using testing::ElementsAre;
using testing::StartsWith;

constexpr std::size_t PLENTY = 1 << 20;

enum Marker { SOF0 = 0xC0, DHT = 0xC4, SOS = 0xDA, DQT = 0xDB, APP0 = 0xE0, APP14 = 0xEE, COM = 0xFE };

Bytes Encode(const Bitmap& bitmap, int quality = 90) {
    return CImageCodec::EncodeProc(bitmap, quality, PLENTY).value();
}

// The segments of a JPEG up to its scan.
struct Segments {
    std::vector<int> order;
    std::map<int, std::size_t> offset;  // Of the first with that marker, as is its content.
    std::map<int, std::string> content;

    // Starts behind the two-byte start marker. A segment is FF, its marker and a big-endian length
    // that counts its own two bytes but not the marker: a length of 17 leaves 15 bytes of content
    // and moves on by 19. The walk ends at SOS, since the scan data behind it has no lengths; if
    // no SOS comes, at() throws at the end of the bytes.
    explicit Segments(const Bytes& jpeg) {
        for (std::size_t at = 2; !offset.contains(SOS);) {
            const std::size_t length = jpeg.at(at + 2) << 8 | jpeg.at(at + 3);
            order.push_back(jpeg[at + 1]);
            offset.emplace(order.back(), at);
            content.emplace(order.back(), ToHex({&jpeg[at + 4], length - 2}));
            at += 2 + length;
        }
    }
};

// Padding at the end of a row is not compared. The second picture must be at least as large as the
// first, whose size sets the loops.
int LargestDifference(const Bitmap& a, const Bitmap& b) {
    int largest = 0;
    for (std::size_t y = 0; y < a.header.Rows(); ++y) {
        for (int x = 0; x < a.header.width * a.header.bitCount / 8; ++x) {
            largest = std::max(largest, std::abs(a.Row(y)[x] - b.Row(y)[x]));
        }
    }
    return largest;
}

// The log must end in this line and, unless it stands `alone`, the one that closes the attempt.
void ExpectLogged(const std::string& method, const std::string& linePattern, bool alone = false) {
    const std::string start = "ERR\tCImageCodec::" + method + "\\(\\)\t";
    EXPECT_THAT(LogText(), ContainsRegex(start + linePattern + "\r\n" +
                                         (alone ? "" : "[^\n]*" + start + "Exception\t\r\n") + "$"));
}

TEST(ImageCodec, EachDepthHasItsSegmentsAndSampling) {
    const Segments colour(Encode(Scene(320, 240, 24)));
    EXPECT_THAT(colour.order, ElementsAre(APP0, COM, DQT, DQT, SOF0, DHT, DHT, DHT, DHT, SOS));
    EXPECT_EQ(colour.content.at(APP0), ToHex(AsBytes("JFIF")) + "00010200000100010000");
    EXPECT_THAT(colour.content.at(COM), StartsWith(ToHex(AsBytes("JPEG encoder based on ippJP ["))));
    // Behind the precision come 240 rows as 00f0, 320 columns as 0140 and the number of channels,
    // here 03.
    EXPECT_EQ(colour.content.at(SOF0), "0800f0014003012200021101031101");

    const Segments grey(Encode(Scene(320, 240, 8)));
    EXPECT_THAT(grey.order, ElementsAre(APP0, COM, DQT, SOF0, DHT, DHT, SOS));
    EXPECT_EQ(grey.content.at(SOF0), "0800f0014001011100");

    // JFIF has no four-channel pictures, so an Adobe segment takes the place of APP0.
    const Segments four(Encode(Scene(320, 240, 32)));
    EXPECT_THAT(four.order, ElementsAre(APP14, COM, DQT, DQT, SOF0, DHT, DHT, DHT, DHT, SOS));
    EXPECT_EQ(four.content.at(APP14), ToHex(AsBytes("Adobe")) + "00640000000002");
    EXPECT_EQ(four.content.at(SOF0), "0800f0014004012200021101031101042200");
}

TEST(ImageCodec, QualityScalesTheExampleTablesWithinBaseline) {
    for (const auto& [quality, table] :
         {std::pair(50, "00100b0c0e"), {25, "002016181c"}, {100, "0001010101"}, {1, "00ffffffff"}}) {
        // Behind the table number 00 come 16, 11, 12 and 14 at quality 50. Quality 25 doubles them
        // to 32, 22, 24 and 28. At quality 100 they stop at 1 and at quality 1 they stop at 255,
        // as baseline has one byte for each.
        EXPECT_THAT(Segments(Encode(Scene(2, 2, 24), quality)).content.at(DQT), StartsWith(table)) << quality;
    }
}

TEST(ImageCodec, PicturesComeBackTopDownWithPaddedRows) {
    // Rows fill up to a multiple of four: 321 bytes become 324, and 321 * 3 = 963 become 964.
    for (const auto& [bitCount, stride] : {std::pair(8, 324U), {24, 964U}}) {
        const Bitmap scene = Scene(321, 241, bitCount);
        const Bitmap decoded = CImageCodec::DecodeProc(Encode(scene), PLENTY).value();
        EXPECT_EQ(decoded.header, (BitmapHeader{321, -241, bitCount}));
        ASSERT_EQ(decoded.pixels.size(), stride * 241);
        // The negative height means top-down, so the first decoded byte belongs to the top row,
        // which the bottom-up scene stores last, behind 240 others.
        EXPECT_NEAR(decoded.pixels.front(), scene.pixels[stride * 240], 6);
        EXPECT_LE(LargestDifference(scene, decoded), 6);
        ASSERT_EQ(decoded.colours.size(), bitCount == 8 ? 256U : 0U);
        EXPECT_TRUE(bitCount != 8 || decoded.colours[200] == (BitmapColour{200, 200, 200, 0}));
    }
}

TEST(ImageCodec, FourBytePixelsComeBackScaledByTheirFourthByte) {
    const Bitmap scene = Scene(160, 120, 32);
    Bitmap expected = scene;
    for (std::size_t i = 0; i < scene.pixels.size(); ++i) {
        // i | 3 is the index of the fourth byte of the same pixel: 4 to 7 all give 7. A value of
        // 200 with a fourth byte of 128 becomes 100, while the fourth byte itself comes back
        // unscaled.
        if (i % 4 != 3) expected.pixels[i] = scene.pixels[i] * scene.pixels[i | 3] / 256;
    }
    EXPECT_LE(LargestDifference(expected, CImageCodec::DecodeProc(Encode(scene), PLENTY).value()), 6);
}

TEST(ImageCodec, AnotherDecoderSeesTheSamePicture) {
    const Bitmap scene = Scene(320, 240, 24);
    const Path jpeg = TestHome() / "scene.jpg";
    const Path raw = TestHome() / "scene.raw";
    PutFile(jpeg, AsChars(Encode(scene)));
    CChildProcess ffmpeg("ffmpeg", {"-nostdin", "-xerror", "-i", jpeg, "-f", "rawvideo", "-pix_fmt", "bgr24", raw});
    ASSERT_EQ(ffmpeg.ExitCode(), 0) << ffmpeg.Output();

    // The raw output is top-down without padding, and rows of 320 * 3 = 960 bytes need none, so it
    // can serve as the pixels of a Bitmap as it stands.
    const Bitmap decoded{{320, -240, 24}, ReadFile(raw).value()};
    ASSERT_TRUE(decoded.IsComplete());
    EXPECT_LE(LargestDifference(scene, decoded), 8);
}

TEST(ImageCodec, RefusesBitmapsThatItCannotCode) {
    EXPECT_FALSE(CImageCodec::EncodeProc(Scene(16, 16, 16), 50, PLENTY));
    ExpectLogged("EncodeProc", "\tUnsupported number of channels - 2");

    // These 768 bytes are 16 rows of 48, so a seventeenth row is missing, while the other headers
    // are refused for a side that is zero or negative.
    const Bytes pixels(16 * 16 * 3);
    for (const BitmapHeader header :
         {BitmapHeader{16, 17, 24}, {16, -16, 24}, {16, 0, 24}, {0, 16, 24}, {-16, 16, 24}}) {
        EXPECT_FALSE(CImageCodec::EncodeProc({header, pixels}, 50, PLENTY)) << header.width << 'x' << header.height;
        ExpectLogged("EncodeProc", "SetSource\\(\\)\tError when encoding JPEG data - [^\n]*");
    }

    // Noise at the best quality comes out longer than its pixels.
    EXPECT_FALSE(CImageCodec::EncodeProc(Scene(64, 64, 8, 255), 100, PLENTY));
    // PLENTY is far more than the 64 * 64 = 4096 bytes of pixels, so it is not the capacity that
    // refuses this one.
    ExpectLogged("EncodeProc", "WriteData\\(\\)\tError when encoding JPEG data - [^\n]*");
}

TEST(ImageCodec, CapacitiesAreExact) {
    const Bitmap scene = Scene(33, 20, 24);
    const Bytes jpeg = Encode(scene);
    EXPECT_EQ(CImageCodec::EncodeProc(scene, 90, jpeg.size()), jpeg);
    EXPECT_FALSE(CImageCodec::EncodeProc(scene, 90, jpeg.size() - 1));
    ExpectLogged("EncodeProc", "\tBuffer Size Error", /*alone=*/true);

    // A row of 33 pixels takes 99 bytes, padded to 100, and 20 rows make exactly 2000.
    EXPECT_TRUE(CImageCodec::DecodeProc(jpeg, 2000));
    EXPECT_FALSE(CImageCodec::DecodeProc(jpeg, 1999));
    ExpectLogged("DecodeProc", "\tBuffer Size Error");
}

TEST(ImageCodec, BadPicturesFailWithoutAWordOnTheTerminal) {
    const Bytes jpeg = Encode(Scene(160, 120, 24, 20));
    const std::size_t frame = Segments(jpeg).offset.at(SOF0);
    const auto overwritten = [&](std::size_t at, Text hex) {
        Bytes changed = jpeg;
        std::ranges::copy(FromHex(hex), &changed[at]);
        return changed;
    };
    Bytes gap = jpeg;
    gap.erase(gap.begin() + 1024, gap.begin() + 2048);

    const std::string badHeader = "ReadHeader\\(\\)\tReadHeader Error - [^\n]*";
    const std::string badData = "ReadData\\(\\)\tReadData Error - [^\n]*";
    // Counted from the start of SOF0, the marker byte is at 1, the height at 5 and the width at 7,
    // which is where the overwritten cases strike. The bytes ffd9 are the marker that ends a
    // picture, here put halfway through one.
    const std::pair<Bytes, std::string> cases[] = {
        {Bytes(100, 'x'), badHeader},
        {Bytes(jpeg.data(), &jpeg[frame]), badHeader},
        {overwritten(frame + 1, "c2"), badHeader},                    // progressive
        {overwritten(frame + 5, "fde8fde8"), "\tBuffer Size Error"},  // 65000 x 65000
        {Bytes(jpeg.data(), &jpeg[jpeg.size() / 2]), badData},
        {overwritten(jpeg.size() / 2, "ffd9"), badData},
        {gap, badData},
    };
    testing::internal::CaptureStderr();
    for (const auto& [bytes, line] : cases) {
        EXPECT_FALSE(CImageCodec::DecodeProc(bytes, PLENTY)) << line;
        ExpectLogged("DecodeProc", line);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    EXPECT_FALSE(CImageCodec::DecodeProc({}, PLENTY));
    ExpectLogged("DecodeProc", "SetSource\\(\\)\tFile with zero size", /*alone=*/true);
}

}  // namespace
}  // namespace mirvale::test

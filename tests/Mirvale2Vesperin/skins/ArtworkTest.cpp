/*
 * Checks the drawn pictures by their pixels and the effect sounds by their samples. Most tests
 * walk the ids or ALL_BUTTONS, fetch an image through Picture and measure alpha, equality or
 * contrast in it. A button's five ids stand for its four states and the mask that outlines them.
 * The sound test needs no window, reads its files from the program folder and looks at loudness
 * and at the seam between the end and the start.
 */
#include <gmock/gmock.h>

#include <QDialogButtonBox>
#include <QFontInfo>
#include <QRegularExpression>

#include <cmath>
#include <set>

#include "Mirvale2Vesperin/resources/Artwork.h"
#include "Mirvale2Vesperin/resources/PictureTable.h"
#include "MirvaleCommon/controls/SkinText.h"
#include "MirvaleCommon/devices/WaveFile.h"
#include "tests/Mirvale2Vesperin/skins/SkinTest.h"
#include "tests/support/ProgramFolder.h"

namespace mirvale::test {
namespace {

using Artwork = SkinTest;

// The loop over the ids stops one short of this, so 499 is the last one tried.
constexpr int HIGHEST_ID = 500;

// One fixed pixel format lets the tests read alpha and compare whole images without regard to how
// the pixmap was stored.
QImage Picture(int id, qreal pixelRatio = 1) {
    return MirvaleBitmaps().Pixmap(id, pixelRatio).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Relative luminance of an sRGB colour, from 0 for black to 1 for white. The channels must be made
// linear before they are weighted, or mid tones would count as too bright.
double Luminance(QColor color) {
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

// The order of the arguments does not matter. Black on white gives 1.05 / 0.05 = 21, and two equal
// colours give 1.
double Contrast(QColor a, QColor b) {
    const auto [dark, light] = std::minmax({Luminance(a), Luminance(b)});
    return (light + 0.05) / (dark + 0.05);
}

TEST_F(Artwork, EverySourceIsThereAndDrawsAtTheScreensDensity) {
    // A missing or malformed source is only a warning from Qt.
    const auto usual = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { ADD_FAILURE() << message.toStdString(); });
    // Ids need not be contiguous: one without a picture has an empty size and is passed over.
    for (int id = 1; id < HIGHEST_ID; ++id) {
        SCOPED_TRACE(id);
        if (const QSize size = MirvaleBitmaps().SizeOf(id); !size.isEmpty()) {
            // At a ratio of 2 the image must have twice the pixels each way, which shows that it
            // was drawn for that density.
            const QImage picture = Picture(id, 2);
            ASSERT_EQ(picture.size(), 2 * size);
            EXPECT_GT(qAlpha(picture.pixel(picture.rect().center())), 0);
        }
        for (const int size : IconSizes(id)) EXPECT_EQ(qAlpha(PaintIcon(id, size).pixel(size / 2, size / 2)), 255);
    }
    qInstallMessageHandler(usual);
}

TEST_F(Artwork, NoIdNamesTwoPictures) {
    std::set<int> seen;
    for (const ButtonArt& art : ALL_BUTTONS) {
        const auto [normal, pressed, focused, disabled, mask] = art.pictures;
        // Zero may repeat, as the test for it comes before the insertion. Another id must be new
        // to the set and unknown to SizeOfPicture, so that a button and a plain picture cannot
        // share it.
        for (const int id : {normal, pressed, focused, disabled, mask})
            EXPECT_TRUE(id == 0 || (seen.insert(id).second && SizeOfPicture(id).isEmpty())) << id;
    }
}

// A picture that reaches past its mask would light up the skin, and one that falls short would leave a black fringe.
TEST_F(Artwork, ButtonStatesDifferAndFitTheirMask) {
    for (const ButtonArt& art : ALL_BUTTONS) {
        const auto [normal, pressed, focused, disabled, maskId] = art.pictures;
        SCOPED_TRACE(normal);
        const QImage mask = Picture(maskId);
        std::vector<QImage> seen;
        for (const int id : {normal, pressed, focused, disabled}) {
            const QImage picture = Picture(id);
            // Compares whole images, so two states that look exactly alike are caught even under
            // different ids.
            EXPECT_EQ(std::ranges::count(seen, picture), 0);
            seen.push_back(picture);

            int worst = 0;
            // The mask is dark where the button shows, so alpha and mask red should add up to 255.
            // An opaque pixel over mask 0 is off by 0, but over mask 255 it is off by 255.
            for (int y = 0; y < mask.height(); ++y)
                for (int x = 0; x < mask.width(); ++x)
                    worst = std::max(worst, std::abs(qAlpha(picture.pixel(x, y)) + qRed(mask.pixel(x, y)) - 255));
            // Leaves room for soft edges: alpha 200 over mask 100 is off by 45 and passes.
            EXPECT_LT(worst, 48) << id;
        }
    }
}

TEST_F(Artwork, NamesAreReadableOnEveryStateOfAListButton) {
    constexpr double LEAST_CONTRAST = 3;
    for (const ButtonArt& art : {BUTTON_USER, BUTTON_FOLDER, BUTTON_LOWER_FOLDER, BUTTON_MEMBER}) {
        // The disabled state is listed twice because two text colours must be readable on it.
        const std::pair<int, QColor> written[] = {
            {art.pictures.normal, {235, 97, 0}},      {art.pictures.pressed, {255, 59, 0}},
            {art.pictures.focused, {255, 237, 217}},  {art.pictures.disabled, {158, 209, 211}},
            {art.pictures.disabled, {230, 199, 148}},
        };
        for (const auto& [id, color] : written)
            EXPECT_GT(Contrast(color, Picture(id).pixel(30, 38)), LEAST_CONTRAST) << id;
    }
    // The name of an offline user is dark grey on its grey plate.
    EXPECT_GT(Contrast({52, 66, 70}, Picture(BUTTON_USER_AWAY.pictures.normal).pixel(30, 38)), 2 * LEAST_CONTRAST);
}

TEST_F(Artwork, QtSpeaksJapaneseInAJapaneseFace) {
    // The text of this standard button comes from Qt's own translation, not from the program.
    const QDialogButtonBox box(QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), "キャンセル");
    // QFontInfo tells which font was really found, where QFont would merely repeat the request.
    EXPECT_TRUE(QFontInfo(PointFont(110, FACE_GOTHIC)).family().contains(QRegularExpression("Gothic|ゴシック")));
}

TEST(EffectSounds, ArePlayableAudibleAndRepeatWithoutAClick) {
    for (const char* name :
         {"effect_call.wav", "effect_alm.wav", "effect_wait.wav", "effect_busy.wav", "effect_close.wav"}) {
        SCOPED_TRACE(name);
        const Bytes file = ReadFile(ProgramFolder() / name).value_or(Bytes());
        const auto wave = ParseWaveFile(file);
        ASSERT_TRUE(std::holds_alternative<T_WAVE_FILE>(wave));

        std::vector<int> levels;
        // Reads 16-bit samples. The absolute value is taken as an int, so even -32768 has one.
        for (CByteReader sound(std::get<T_WAVE_FILE>(wave).sound); sound.Remaining() > 0;)
            levels.push_back(std::abs(static_cast<std::int16_t>(sound.U16())));
        EXPECT_THAT(std::ranges::max(levels), testing::AllOf(testing::Gt(8000), testing::Lt(30000)));
        // The jump from the last sample to the first is at most the sum of their levels: 20 and
        // -25 are 45 apart.
        EXPECT_LT(levels.front() + levels.back(), 50);
    }
}

}  // namespace
}  // namespace mirvale::test

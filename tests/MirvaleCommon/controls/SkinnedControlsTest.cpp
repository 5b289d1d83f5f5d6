/*
 * Draws the skinned controls into images and finds out from pixel colours what they show.
 * CFlatPictures stands in for the bitmap resources, with a colour of its own for each picture, and
 * the fixture registers it before a test creates its controls. Look takes the image and Extent
 * finds where a colour lies, so the colours must stay distinct and exact. Tests that depend on
 * focus call Activate first.
 */
#include <gmock/gmock.h>

#include <QPainter>
#include <QTest>

#include "MirvaleCommon/controls/CustomButton.h"
#include "MirvaleCommon/controls/CustomRichEditCtrl.h"
#include "MirvaleCommon/controls/CustomSliderCtrl.h"
#include "MirvaleCommon/controls/CustomStatic.h"
#include "MirvaleCommon/controls/CustomTabCtrl.h"
#include "MirvaleCommon/controls/SkinText.h"
#include "tests/support/TestHome.h"
#include "tests/support/Wait.h"

namespace mirvale::test {
namespace {

// The order matters: ids up to MASK have the size of a button, those from THUMB on the size of a
// thumb, and ColorOf counts on small numbers. 0 is left free to mean no picture.
enum { NORMAL = 1, PRESSED, FOCUSED, DISABLED, MASK, SKIN, THUMB, THUMB_FOCUSED };

constexpr QSize BUTTON_SIZE{60, 40};
constexpr QRect PLATE{10, 0, 50, 40};  // the strip left of it is masked out
constexpr QPoint SKIN_MARK{103, 52};

// Red and blue both change with the id: NORMAL gives (20, 100, 180), THUMB (140, 100, 60).
QRgb ColorOf(int id) {
    return qRgb(20 * id, 100, 200 - 20 * id);
}

class CFlatPictures final : public IBitmapResources {
public:
    QSize SizeOf(int id) const override {
        if (id < NORMAL || id > THUMB_FOCUSED) return {};
        return id == SKIN ? QSize(200, 100) : id >= THUMB ? QSize(10, 20) : BUTTON_SIZE;
    }

    // Button pictures are black outside the plate. The mask is the reverse, black on the plate and
    // white outside, and the skin has one yellow pixel whose place can be checked.
    QPixmap Pixmap(int id, qreal) const override {
        QImage image(SizeOf(id), QImage::Format_RGB32);
        image.fill(id < MASK ? Qt::black : id == MASK ? QColor(Qt::white) : QColor(ColorOf(id)));
        if (id <= MASK) QPainter(&image).fillRect(PLATE, id == MASK ? Qt::black : QColor(ColorOf(id)));
        if (id == SKIN) image.setPixelColor(SKIN_MARK, Qt::yellow);
        return QPixmap::fromImage(image);
    }

    int IdOf(std::string_view name) const override { return name == "skin" ? SKIN : 0; }
};

QImage Look(QWidget& widget) {
    return widget.grab().toImage();
}

// The smallest rectangle around the pixels that pass the test.
template <class Test>
QRect Extent(const QImage& image, Test test) {
    // Starts as a null rectangle, which a union ignores, and stays null when no pixel passes.
    QRect extent;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixel(x, y))) extent |= QRect(x, y, 1, 1);
    return extent;
}

QRect Extent(const QImage& image, QColor color) {
    return Extent(image, [&](QRgb pixel) { return pixel == color.rgb(); });
}

class SkinnedControls : public testing::Test {
protected:
    SkinnedControls() {
        SetBitmapResources(&pictures);
        window.setFocusPolicy(Qt::ClickFocus);
        window.resize(300, 200);
    }
    // Runs before the member pictures is destroyed, so no pointer to it is left behind for the
    // next test.
    ~SkinnedControls() override { SetBitmapResources(nullptr); }

    void Activate() {
        window.setFocus();
        window.show();
        window.activateWindow();
        // Qt gives a widget the focus only once its window is active, and activation may take a
        // while.
        ASSERT_TRUE(Eventually([&] { return window.isActiveWindow(); }));
    }

    CFlatPictures pictures;
    QWidget window;
};

TEST_F(SkinnedControls, ButtonChoosesPictureAndCaptionColourByState) {
    CCustomButton button(&window);
    button.SetPictures({NORMAL, PRESSED, FOCUSED, DISABLED, MASK}, "name");
    button.SetCaption("■");
    button.SetTextFont(150, "IPAGothic");
    button.SetTextColor(Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta);
    Activate();

    const struct {
        bool enabled, focused, down, emphasis;
        int picture;
        // Disabled outranks the other states. Pressed shows only together with focus, and emphasis
        // without focus borrows the focused picture but has a caption colour of its own.
        QColor caption;
    } cases[] = {
        {true, false, false, false, NORMAL, Qt::red},     {true, false, true, false, NORMAL, Qt::red},
        {true, true, false, true, FOCUSED, Qt::blue},     {true, true, true, true, PRESSED, Qt::green},
        {true, false, false, true, FOCUSED, Qt::magenta}, {false, true, true, true, DISABLED, Qt::cyan},
    };
    for (const auto& state : cases) {
        SCOPED_TRACE(&state - cases);
        (state.focused ? button : window).setFocus();
        button.setDown(state.down);
        button.SetEmphasis(state.emphasis);
        button.setEnabled(state.enabled);
        const QImage look = Look(button);
        // A corner of the plate, far enough from the centre not to be covered by the caption.
        EXPECT_EQ(look.pixel(55, 35), ColorOf(state.picture));
        EXPECT_FALSE(Extent(look, state.caption).isEmpty());
    }
}

TEST_F(SkinnedControls, ButtonShowsItsOwnPieceOfTheSkinOnlyThroughAMask) {
    CCustomButton button(&window);
    button.SetPictures({NORMAL, PRESSED, FOCUSED, DISABLED, MASK}, "name");
    EXPECT_FALSE(button.LoadBackBitmaps(0, 100, 50));
    EXPECT_TRUE(button.LoadBackBitmaps("skin", 100, 50));

    // The button's place in the skin is (100, 50), so the mark at (103, 52) appears at (3, 2),
    // within the strip that the mask leaves open.
    EXPECT_EQ(Extent(Look(button), QColor(Qt::yellow)), QRect(3, 2, 1, 1));
    EXPECT_EQ(Extent(Look(button), QColor(ColorOf(NORMAL))), PLATE);

    // Picture 0 reports failure and takes the mask away. The strip then shows the black of the
    // button picture instead of the skin.
    EXPECT_FALSE(button.LoadMaskBitmaps(0));
    EXPECT_EQ(Look(button).pixelColor(3, 2), Qt::black);
}

TEST_F(SkinnedControls, CaptionKeepsToItsAreaAndMarksNoShortcut) {
    CCustomButton button(&window);
    button.SetPictures({NORMAL}, "name");
    button.SetTextFont(90, "IPAGothic");
    button.SetTextColor(Qt::red, {}, {}, {}, {});
    // The ampersand would make B a shortcut in an ordinary push button.
    button.SetCaption("■&B");
    EXPECT_TRUE(button.shortcut().isEmpty());

    button.SetTextArea({20, 20, 40, 20});
    EXPECT_TRUE(QRect(20, 20, 40, 20).contains(Extent(Look(button), QColor(Qt::red))));
    // An area without width isn't used: the caption reaches above row 10, although the area would
    // begin at row 20.
    button.SetTextArea({20, 20, 0, 20});
    EXPECT_LT(Extent(Look(button), QColor(Qt::red)).top(), 10);
}

TEST_F(SkinnedControls, RightClickTellsTheParentOnceAndPressesNothing) {
    struct : QWidget {
        void customEvent(QEvent* event) override {
            if (event->type() != WM_CUSTOM_BUTTON_RCLICK) return;
            const auto* click = static_cast<CButtonRightClick*>(event);
            clicks.emplace_back(click->controlId, click->point);
        }
        std::vector<std::pair<int, QPoint>> clicks;
    } parent;
    // The click that reaches the parent carries this number and the position within the button.
    CCustomButton button(&parent, 1013);
    QObject::connect(&button, &QPushButton::clicked, [] { ADD_FAILURE(); });

    QTest::mouseClick(&button, Qt::RightButton, {}, {7, 9});
    EXPECT_THAT(parent.clicks, testing::ElementsAre(std::pair(1013, QPoint(7, 9))));
}

TEST_F(SkinnedControls, SkinFileOverridesTheBuiltInPictureWhenItCanBeRead) {
    QImage file(30, 20, QImage::Format_RGB32);
    file.fill(Qt::red);
    ASSERT_TRUE(file.save((TestHome() / "スキン.bmp").c_str()));
    PutFile(TestHome() / "broken.bmp", "BM and nothing else");

    CCustomBitmap bitmap;
    EXPECT_TRUE(bitmap.LoadBitmapFromFile(TestHome() / "スキン.bmp", SKIN));
    EXPECT_EQ(bitmap.Pixmap(1).toImage(), file);
    // A file that can't be read, or no path, falls back to the resource, known by its 200 x 100
    // instead of 30 x 20. With neither a file nor a known resource the load fails.
    for (const Path& path : {TestHome() / "broken.bmp", TestHome() / "missing.bmp", Path()}) {
        EXPECT_TRUE(bitmap.LoadBitmapFromFile(path, SKIN));
        EXPECT_EQ(bitmap.Size(), QSize(200, 100));
    }
    EXPECT_FALSE(bitmap.LoadBitmapFromFile({}, 999));
}

TEST_F(SkinnedControls, StaticCopiesItsTextWholeOrNotAtAll) {
    CCustomStatic label;
    char buffer[10];
    // Four characters of two bytes and a digit take 9 bytes in CP932, which with the closing zero
    // just fill the buffer. One more digit doesn't fit, and then nothing is copied.
    label.SetWindowText("家族の輪1");
    EXPECT_EQ(label.GetWindowText(buffer), 9U);
    EXPECT_EQ(FromCp932(buffer), "家族の輪1");

    label.SetWindowText("家族の輪12");
    EXPECT_EQ(label.GetWindowText(buffer), 0U);
    EXPECT_STREQ(buffer, "");
}

TEST_F(SkinnedControls, SliderThumbIsDrawnWhereItCanBeGrabbed) {
    CCustomSliderCtrl slider(&window);
    slider.SetBitmaps(SKIN, THUMB, THUMB_FOCUSED);
    slider.setRange(0, 65535);
    slider.setValue(30000);
    Activate();
    const QRect thumb = Extent(Look(slider), QColor(ColorOf(THUMB)));
    ASSERT_EQ(thumb, slider.GetThumbRect());

    // Pressing at the corner must not make the thumb jump. The later move goes far beyond the
    // right end, so the value stops at the maximum.
    QTest::mousePress(&slider, Qt::LeftButton, {}, thumb.topLeft());
    EXPECT_EQ(slider.value(), 30000);
    QTest::mouseMove(&slider, {500, 0});
    QTest::mouseRelease(&slider, Qt::LeftButton);
    EXPECT_EQ(slider.value(), 65535);
    // The press gave the slider the focus, so the other thumb picture is drawn, at its full size
    // even at the end of the range.
    EXPECT_EQ(Extent(Look(slider), QColor(ColorOf(THUMB_FOCUSED))).size(), thumb.size());

    slider.SetBitmaps(SKIN, 0, 0);
    EXPECT_EQ(Look(slider).pixel(1, 1), slider.palette().shadow().color().rgb());
}

TEST_F(SkinnedControls, OnlyTheSelectedTabHasTheAmberBand) {
    CCustomTabCtrl tabs(&window);
    for (const char* text : {"one", "two", "three"}) tabs.addTab(text);
    tabs.resize(280, 150);
    Activate();
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.GetItemRect(1).center());

    const QImage look = Look(tabs);
    // The band is 3 pixels high and as wide as the tab. Extent covers the whole control, so amber
    // anywhere else would fail here too.
    EXPECT_EQ(Extent(look, QColor(255, 200, 60)), QRect(tabs.tabRect(1).topLeft(), QSize(tabs.tabRect(1).width(), 3)));
    for (const int other : {0, 2}) EXPECT_EQ(look.pixel(tabs.tabRect(other).center().x(), 0), qRgb(160, 234, 238));
    EXPECT_EQ(look.pixel(140, 100), tabs.palette().base().color().rgb());
}

TEST_F(SkinnedControls, RichEditSelectsWithoutACaret) {
    CCustomRichEditCtrl view(&window);
    view.setPlainText("hello there");
    Activate();
    // The double click selects the word under it, and the cursor rectangle has no width even with
    // the focus in the view.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, {10, 10});
    EXPECT_EQ(view.textCursor().selectedText(), "hello");
    EXPECT_EQ(view.cursorRect().width(), 0);
}

TEST(SkinText, NoTextLeavesItsBox) {
    const QRect box(50, 50, 100, 38);
    for (const QString& text :
         {QString("山田 太郎"), QString(500, u'語'), QString(500, u'W'), QString("一\r\n二\n三\n四\n五")}) {
        QImage image(200, 140, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The painter has to be gone before the image is read.
            QPainter painter(&image);
            painter.setFont(PointFont(110, "IPAGothic"));
            DrawFittedText(painter, box, Qt::AlignCenter, text);
        }
        const QRect ink = Extent(image, [](QRgb pixel) { return qGray(pixel) < 128; });
        // A null rectangle isn't contained in the box, so drawing nothing at all fails as well.
        EXPECT_TRUE(box.contains(ink)) << text.left(10).toStdString();
    }
}

}  // namespace
}  // namespace mirvale::test

/*
 * Drives the menu screen as a user would, by mouse, keyboard and remote key, and compares what
 * reaches the recorder with the expected commands. Pages are filled by FullPage, whose captions
 * double as the names by which buttons are found again. Other tests grab the screen and compare
 * colours, for presence and for a skin file. Taking the record empties it, so an expected list
 * covers what happened since the previous Take.
 */
#include "Mirvale2Vesperin/mainwindow/screen/MenuScreen.h"
#include "tests/Mirvale2Vesperin/skins/SkinTest.h"
#include "tests/support/TestHome.h"

namespace mirvale::test {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;
using Book = BookPage::Book;
using Look = PageButton::Look;

// Fills all the places of a page, so that a button the screen leaves out is left out by its layout
// and not for want of an entry.
BookPage FullPage(Book book) {
    BookPage page{.book = book, .title = "トップ"};
    for (int k = 0; k < BookPage::MAIN_BUTTONS; ++k) page.main[k] = {Look::User, "main " + std::to_string(k)};
    for (int k = 0; k < BookPage::SUB_BUTTONS; ++k) page.sub[k] = {Look::User, "sub " + std::to_string(k)};
    return page;
}

class MenuScreen : public SkinTest {
protected:
    // The recorder belongs to the base class and is therefore built before the screen that is
    // given it.
    CMenuScreen screen{phone};
};

TEST_F(MenuScreen, NothingOverlapsInEitherBook) {
    // Brings in one more button that could overlap the others.
    screen.ShowBackButton(true);
    screen.ShowPage(FullPage(Book::Own));
    ExpectTidy(screen);
    EXPECT_THAT(ShownNames(screen), Contains("次のページ"));

    BookPage common = FullPage(Book::Common);
    screen.ShowPage(common);
    ExpectTidy(screen);
    // Without the sub base the common book has room for at least 15 main buttons, and the sub
    // entries stay hidden although the page has them.
    EXPECT_THAT(ShownNames(screen), AllOf(Contains("main 14"), Not(Contains("sub 0")), Not(Contains("次のページ"))));

    common.subBaseShown = true;
    screen.ShowPage(common);
    ExpectTidy(screen);
    EXPECT_THAT(ShownNames(screen), AllOf(Contains("main 9"), Contains("sub 9")));

    // An empty page must also take away the buttons of the page before it.
    screen.ShowPage({});
    EXPECT_THAT(ShownNames(screen), Not(Contains("main 0")));
}

// As someone with weak sight sees a tile: its average colour.
QColor Blur(QPushButton& tile) {
    // Smooth scaling down to a single pixel mixes the whole tile into one colour.
    return QColor(tile.grab().toImage().scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixel(0, 0));
}

// An entry of a page and a member of a common-book group alike.
TEST_F(MenuScreen, AnOfflineEntryStandsApartAtAGlance) {
    constexpr int PLAINLY = 40;  // of 255, in lightness or in saturation
    BookPage page = FullPage(Book::Common);
    page.subBaseShown = true;
    // The trailing space keeps the two names apart for the lookup while the captions look the
    // same. The pointers lead into the page, so presence can be changed there and the page shown
    // again.
    const std::pair<Text, PageButton*> tiles[][2] = {{{"entry", &page.main[0]}, {"entry ", &page.main[1]}},
                                                     {{"member", &page.sub[0]}, {"member ", &page.sub[1]}}};
    for (const auto& [online, offline] : tiles) {
        *online.second = {Look::User, std::string(online.first), PageButton::Presence::Present};
        *offline.second = {Look::User, std::string(offline.first), PageButton::Presence::Absent};
    }
    screen.ShowPage(page);
    for (const auto& [online, offline] : tiles) {
        const QColor present = Blur(Button(screen, online.first));
        const QColor absent = Blur(Button(screen, offline.first));
        // Either difference is enough: a tile may turn paler or darker, or lose its colour.
        EXPECT_TRUE(std::abs(present.lightness() - absent.lightness()) >= PLAINLY ||
                    std::abs(present.hslSaturation() - absent.hslSaturation()) >= PLAINLY)
            << online.first << ": " << present.name().toStdString() << " " << absent.name().toStdString();

        // Online again, it looks like any other.
        offline.second->presence = PageButton::Presence::Present;
        screen.ShowPage(page);
        // Exact equality also shows that the space in the caption does not affect the look.
        EXPECT_EQ(Blur(Button(screen, offline.first)), present) << online.first;
    }
}

TEST_F(MenuScreen, AClickChoosesOnceAndTheKeyboardChoosesInPassingFoldersToo) {
    BookPage page = FullPage(Book::Own);
    page.main[2].look = Look::Folder;
    screen.ShowPage(page);
    Activate(screen);

    // The mouse press moves the focus as well, but must be reported as a click alone.
    Click(screen, "main 0");
    EXPECT_THAT(phone.Take(), ElementsAre("click main 0"));
    // The focus starts from the clicked main 0. It is reported on main 2 too, which is a folder.
    for (int i = 0; i < 3; ++i) Type(screen, Qt::Key_Tab);
    EXPECT_THAT(phone.Take(), ElementsAre("focus main 1", "focus main 2", "focus main 3"));
    // Goes back from main 3 to the folder, which Space then chooses as a click.
    Type(screen, Qt::Key_Left);
    Type(screen, Qt::Key_Space);
    EXPECT_THAT(phone.Take(), ElementsAre("focus main 2", "click main 2"));
}

TEST_F(MenuScreen, TheFocusNeverPassesToAnotherButtonByItself) {
    BookPage page = FullPage(Book::Own);
    screen.ShowPage(page);
    Activate(screen);

    Click(screen, "main 4");
    // Same caption, new presence: it is still the same entry, so the focus stays.
    page.main[4].presence = PageButton::Presence::Present;
    screen.ShowPage(page);
    EXPECT_TRUE(Button(screen, "main 4").hasFocus());
    // Another caption means another entry in that place. The focus goes to the screen itself, so
    // that a key pressed next cannot choose a stranger.
    page.main[4].caption = "someone else";
    screen.ShowPage(page);
    EXPECT_TRUE(screen.hasFocus());

    Click(screen, "チャット");
    // Qt passes the focus of a disabled widget on to the next one, where Space would press a
    // button nobody chose. The record below must therefore end with the click on the chat button.
    screen.EnableButton(IDC_MENU_CHAT, false);
    Type(screen, Qt::Key_Space);
    EXPECT_THAT(phone.Take(), ElementsAre("click main 4", "command 1003"));
}

TEST_F(MenuScreen, OnlyTheCloseBoxCancelsAndEnterPressesOnlyTheFocusedButton) {
    Activate(screen);
    // No button has been given the focus yet, so none of these may leave a command.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_F1}) Type(screen, key);
    Button(screen, "通話").setFocus();
    // Escape and F1 do nothing here either. Return and Enter press the button once each, which
    // makes the two commands below; the Return after disabling adds none.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_F1, Qt::Key_Return, Qt::Key_Enter}) Type(screen, key);
    screen.EnableButton(IDC_MENU_TALK, false);
    Type(screen, Qt::Key_Return);
    EXPECT_THAT(phone.Take(), ElementsAre("command 1000", "command 1000"));

    // Closing merely asks: the phone hears of it, and the window stays until told to hide.
    screen.close();
    EXPECT_THAT(phone.Take(), ElementsAre("cancel"));
    EXPECT_TRUE(screen.IsShown());
}

TEST_F(MenuScreen, RemoteTalkKeyHoldsWhenItCannotCall) {
    // The same key gives command 1000 while the talk button is enabled and 1005 once it is not.
    screen.OnRemoteKey(REMOTE_KEY_TALK);
    screen.EnableButton(IDC_MENU_TALK, false);
    screen.OnRemoteKey(REMOTE_KEY_TALK);
    screen.OnRemoteKey(REMOTE_KEY_END);
    EXPECT_THAT(phone.Take(), ElementsAre("command 1000", "command 1005", "command 1001"));

    // The talk button is still disabled from above, so the remote keys find no button that may
    // act.
    screen.EnableButton(IDC_MENU_HOLD, false);
    screen.EnableButton(IDC_MENU_END, false);
    for (const int key : {14, 15, 16, 99}) screen.OnRemoteKey(key);
    EXPECT_THAT(phone.Take(), IsEmpty());
}

TEST_F(MenuScreen, ASkinFileIsCentredAndShowsAroundTheButtonsToo) {
    QImage skin(940, 700, QImage::Format_RGB32);
    skin.fill(Qt::red);
    const QPoint corner = Button(screen, "通話").pos();
    // The skin is 200 pixels wider and higher than a 740 by 500 screen. Centred, it loses 100 on
    // each side, so this pixel lands exactly on the button's corner.
    skin.setPixelColor(corner + QPoint(100, 100), Qt::blue);
    ASSERT_TRUE(skin.save((TestHome() / "menu_base.bmp").c_str()));

    const Path usual = std::filesystem::current_path();
    // The skin is looked for in the current folder. A new screen is made there, because the one of
    // the fixture was built before the file existed.
    std::filesystem::current_path(TestHome());
    const QImage look = CMenuScreen(phone).grab().toImage();
    std::filesystem::current_path(usual);

    EXPECT_EQ(look.pixelColor(0, 0), Qt::red);
    // The corner lies within the button's rectangle but outside its drawn shape, so the skin must
    // show through.
    EXPECT_EQ(look.pixelColor(corner), Qt::blue);
}

}  // namespace
}  // namespace mirvale::test

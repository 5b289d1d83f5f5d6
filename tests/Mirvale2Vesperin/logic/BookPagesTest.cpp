// The phone books on the selection screen, and their files.
#include "MirvaleCommon/books/BookEditing.h"
#include "shared/Paths.h"
#include "tests/Mirvale2Vesperin/logic/Office.h"

namespace mirvale::test {
namespace {

struct BookPages : testing::Test, CSite {
    // Writes the book before the phone starts, because Start() is what reads it. Folder 0 is the
    // top page and folder 1 is 家族, which is created every time.
    void StartWith(const Texts& names, int folder = 0) {
        CMyPhoneBook book;
        book.NewBook();
        SetFolderName(book, 1, "家族");
        for (const std::string& name : names) AddPhoneBookEntry(book, folder, User{name}.Address(), name);
        book.Save(ownBook);
        taro.Start();
    }

    // The site hands out a common book; this changes what it holds.
    void ChangeCommonBook(const std::function<void(CExPhoneBook& book)>& change) const {
        CExPhoneBook book;
        // Throws instead of recording a failure, so that a test does not go on with a book that
        // was not changed.
        if (!book.Load(commonBook)) throw std::runtime_error("cannot read the common book");
        change(book);
        if (!book.Save(commonBook)) throw std::runtime_error("cannot write the common book");
    }

    static Texts Captions(std::span<const PageButton> buttons) {
        Texts captions;
        for (const PageButton& button : buttons) {
            // Hidden buttons are left out, so a position in the result may differ from the index
            // of the button.
            if (button.look != PageButton::Look::Hidden) captions.push_back(button.caption);
        }
        return captions;
    }

    // Installed but not started, since a test writes its books first. It has to come before the
    // members below, which are initialized from it.
    CPhone& taro = Install(TARO);
    const BookPage& page = taro.menu.page;
    const Path ownBook = GetMyPhoneBookPath(taro.Folder());
    const Path commonBook = taro.Folder() / "ExPhoneBook.menu";
};

TEST_F(BookPages, FolderIsShownFifteenToAPage) {
    Texts names;
    for (int number = 1; number <= 30; ++number) names.push_back(std::to_string(number));
    StartWith(names, 1);
    taro.Logic().OnMainButton(0, ChosenBy::Focus);
    EXPECT_EQ(page.title, "家族") << "the focus opens a folder as a click does";
    EXPECT_EQ(Captions(page.main), Texts(names.begin(), names.begin() + 15));

    taro.Choose("家族");
    EXPECT_EQ(page.title, "家族");
    EXPECT_TRUE(page.canGoOn && page.canGoToTop && !page.canGoBack);
    taro.Press(IDC_MENU_NEXT);
    taro.Press(IDC_MENU_NEXT);
    EXPECT_EQ(Captions(page.main), Texts(names.begin() + 15, names.end()));
    EXPECT_TRUE(page.canGoBack && !page.canGoOn);

    // Index 2 on the second page is entry 15 + 2, counted from 0, which is the name 18.
    taro.Logic().OnMainButton(2, ChosenBy::Click);
    taro.Press(IDC_MENU_TALK);
    EXPECT_EQ(gateway.sent.back().to, User{"18"}.Address());
    taro.Press(IDC_MENU_END);
    taro.Press(IDC_MENU_TOP);
    EXPECT_EQ(page.title, "トップ");
    taro.Press(IDC_MENU_TALK);
    EXPECT_THAT(taro.dialogs.errors, ElementsAre("通話先を選択してください。"));
}

TEST_F(BookPages, CaptionIsBrokenBetweenCharactersAfterTwelveBytesAtMost) {
    // A kanji counts as two bytes: a山田太郎左 makes 1 + 5 * 2 = 11, and 衛 would make 13, so the break
    // comes before it. The last name brings a line break of its own and gets no other.
    StartWith({"123456789012", "1234567890123", "a山田太郎左衛門", "ab\n34567890123"});
    EXPECT_THAT(Captions(page.main),
                ElementsAre("123456789012", "123456789012\r\n3", "a山田太郎左\r\n衛門", "ab\n34567890123"));
}

TEST_F(BookPages, CommonBookOpensFoldersIntoTheSubButtonsAndIsNeverWritten) {
    ChangeCommonBook([](CExPhoneBook& book) {
        book.m_arrPhone = {
            {.nNo = 0, .bVisible = true, .szName = "本社", .bFolder = true, .nFolderNo = 1},
            {.nParentNo = 1, .nNo = 0, .bVisible = false, .szName = "次郎", .nRefNo = 2},
            {.nParentNo = 1, .nNo = 1, .bVisible = true, .szName = "太郎", .nRefNo = 0},
            {.nParentNo = 1, .nNo = 2, .bVisible = true, .szName = "花子", .nRefNo = 1},
        };
    });
    // Taken after the test's own change to the file, so that a later difference would come from
    // the phone.
    const auto written = std::filesystem::last_write_time(commonBook);
    taro.Start();
    taro.Choose("本社", IDC_MENU_EX_BOOK);
    EXPECT_THAT(Captions(page.sub), ElementsAre("太郎", "花子"));
    // The hidden 次郎 still takes button 0, so 太郎 is at 1 and 花子 at 2. The user's own button is
    // disabled.
    EXPECT_FALSE(page.sub[1].enabled || taro.CanPress(IDC_MENU_EDIT));

    const CPhone& hanako = Add(HANAKO);
    EXPECT_EQ(page.sub[2].presence, PageButton::Presence::Present);
    taro.Logic().OnSubButton(2, ChosenBy::Click);
    taro.Press(IDC_MENU_TALK);
    EXPECT_EQ(hanako.State(), CALL_STATE_RINGING);
    taro.Exit();
    EXPECT_EQ(std::filesystem::last_write_time(commonBook), written);
}

TEST_F(BookPages, SubEntryWithoutAnAddressIsToldOfHoweverItIsChosen) {
    ChangeCommonBook([](CExPhoneBook& book) {
        book.m_arrPhone = {
            {.nNo = 0, .bVisible = true, .szName = "本社", .bFolder = true, .nFolderNo = 1},
            {.nParentNo = 1, .nNo = 0, .bVisible = true, .szName = "退職者", .nRefNo = 99},
        };
    });
    taro.Start();
    taro.Choose("本社", IDC_MENU_EX_BOOK);
    // No address is found for the number 99, so the look-up fails for a click and for the focus
    // alike, with one notice each.
    for (const ChosenBy how : {ChosenBy::Click, ChosenBy::Focus}) taro.Logic().OnSubButton(0, how);
    EXPECT_THAT(taro.dialogs.notices, ElementsAre("専用電話帳アドレス取得失敗", "専用電話帳アドレス取得失敗"));
}

TEST_F(BookPages, GroupOfTheCommonBookCallsEveryMemberButTheUser) {
    ChangeCommonBook([](CExPhoneBook& book) {
        // Members 0 and 1 are the user and 花子; his own phone must neither ring nor note a missed
        // call.
        book.m_arrGroup = {{.nNo = 0, .nMemberCount = 2, .nMemberNo = {0, 1}}};
        book.m_arrPhone = {{.nNo = 0, .bVisible = true, .szName = "全員", .bGroup = true, .nRefNo = 0}};
    });
    taro.Start();
    const CPhone& hanako = Add(HANAKO);
    taro.Dial("全員", IDC_MENU_EX_BOOK);
    EXPECT_EQ(hanako.State(), CALL_STATE_RINGING);
    EXPECT_EQ(taro.State(), CALL_STATE_CALLING);
    EXPECT_EQ(taro.missedPopup.text, "");
    EXPECT_THAT(taro.History(), IsEmpty());
}

TEST_F(BookPages, UserIsAddedOnceAndSaved) {
    StartWith({});
    // The second call also returns true: it finds the address in the book, says so and adds
    // nothing.
    for (int time = 0; time < 2; ++time) EXPECT_TRUE(taro.Logic().AddPhoneBookUser(1, HANAKO.Address(), "花子"));
    EXPECT_THAT(taro.dialogs.notices, ElementsAre("花子さんは、既に電話帳に登録されています。"));
    CMyPhoneBook saved;
    // Read from the file while the phone still runs: the entry is saved at once, not at Exit().
    saved.Load(ownBook);
    EXPECT_THAT(ListPhoneBookUsers(saved, 1), ElementsAre(BookUser{HANAKO.Address(), "花子"}));
}

TEST_F(BookPages, EveryUnreadableBookIsKeptUnderANameOfItsOwn) {
    for (const Text damaged : {"first", "second"}) {
        PutFile(ownBook, damaged);
        taro.Start();
        taro.Exit();
        // Once the damaged file has been set aside, a readable book is in its place. The second
        // round must not overwrite the copy of the first, hence the numbers below.
        EXPECT_TRUE(CMyPhoneBook().Load(ownBook));
    }
    EXPECT_EQ(FileContent(Path(ownBook).concat(".unreadable1")), "first");
    EXPECT_EQ(FileContent(Path(ownBook).concat(".unreadable2")), "second");
}

}  // namespace
}  // namespace mirvale::test

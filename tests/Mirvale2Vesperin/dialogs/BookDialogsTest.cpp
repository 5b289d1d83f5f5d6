/*
 * Drives the phone book editor, the user search and the call history as a user would, then
 * compares what the dialogs show with the book in memory and the files on disk. The fixtures build
 * on one another: a new book gets a, b and c at the top level and d in folder 2, and the editor or
 * the history is opened over it. Saved data is read back into fresh objects, so a change that was
 * made just in memory does not pass. Boxes and phone commands are emptied by the call that reads
 * them, so a comparison covers what happened since the last one.
 */
#include <QTabBar>

#include "Mirvale2Vesperin/dialogs/DialogEdit.h"
#include "Mirvale2Vesperin/dialogs/DialogHistory.h"
#include "Mirvale2Vesperin/dialogs/DialogSearch.h"
#include "shared/Address.h"
#include "shared/Paths.h"
#include "shared/Settings.h"
#include "tests/Mirvale2Vesperin/dialogs/DialogTest.h"

namespace mirvale::test {
namespace {

std::string At(Text user) {
    return ComposeAddress(user, "home");
}

class BookDialog : public DialogTest {
protected:
    BookDialog() {
        book.NewBook();
        for (const Text user : {"a", "b", "c"}) AddPhoneBookEntry(book, 0, At(user), user);
        AddPhoneBookEntry(book, 2, At("d"), "d");
    }

    // Loads the file into a separate book, which shows that the dialog saved and did not merely
    // change the book it was given.
    static CMyPhoneBook SavedBook() {
        CMyPhoneBook saved;
        saved.Load(GetMyPhoneBookPath(GetDataFolderPath()));
        return saved;
    }

    Texts Names(int folder) const {
        Texts names;
        for (const BookUser& user : ListPhoneBookUsers(book, folder)) names.push_back(user.name);
        return names;
    }

    // Folder 0 is the top level and has no entry in m_arrPhone; folder 1 is at index 0. Pass 1 or
    // more.
    bool FolderIsVisible(int folder) const { return book.m_arrPhone[folder - 1].bVisible; }

    CMyPhoneBook book;
};

class Editor : public BookDialog {
protected:
    Editor() { Activate(editor); }

    // Return in the name field must do the adding, so a test that uses this also covers the key.
    void Add(const QString& user, const QString& sub, const QString& name) {
        Fill(editor, "newAddressUser", user);
        Fill(editor, "newAddressSub", sub);
        Fill(editor, "newName", name);
        QTest::keyClick(&Find(editor, "newName"), Qt::Key_Return);
    }

    const QString longPart = QString(32, 'x');
    CDialogEdit editor{nullptr, book};
};

TEST_F(Editor, AddsToTheShownFolderAndSaves) {
    Choose(editor, "folders", "グループ05");
    const QString twelve(12, u'あ');
    // The blank in front is dropped before the length is checked: twelve full-width characters
    // count as 24 half-width ones, exactly the limit.
    Add("e", "home", " " + twelve);
    EXPECT_THAT(Boxes(), IsEmpty());
    EXPECT_THAT(Column(editor, 1), ElementsAre(At("e")));
    EXPECT_TRUE(FolderIsVisible(5));
    EXPECT_THAT(ListPhoneBookUsers(SavedBook(), 5), ElementsAre(BookUser{At("e"), twelve.toStdString()}));
    // Return must add the entry without also closing the dialog.
    EXPECT_TRUE(editor.isVisible());
}

TEST_F(Editor, RefusedAdditionsLeaveTheBookAlone) {
    // Both limits are passed by the smallest step: two parts of 32 and the sign between them make
    // 65 characters, and 13 full-width characters count as 26. The last two cases show that a
    // duplicate is found in another folder, and after blanks are trimmed.
    const struct {
        QString user, sub, name;
        const char* message;
    } cases[] = {
        {"e", "", "e", "追加するアドレスを入力してください。"},
        {longPart, longPart, "e", "追加するアドレスが長すぎます。半角で64文字以内で入力してください。"},
        {"e", "home", " ", "追加するアドレスの表示名を入力してください。"},
        {"e", "home", QString(13, u'あ'), "名称が長すぎます。全角12文字か半角24文字以内で入力してください。"},
        {"d", "home", "in another folder", "同じアドレスが既に電話帳に登録されています。"},
        {" d ", " home ", "blanks around the parts", "同じアドレスが既に電話帳に登録されています。"},
    };
    const auto before = book.m_arrPhone;
    for (const auto& each : cases) {
        Add(each.user, each.sub, each.name);
        // Boxes() hands over and forgets its texts, so a case sees just its own message.
        EXPECT_THAT(Boxes(), ElementsAre(EndsWith(each.message)));
    }
    EXPECT_EQ(book.m_arrPhone, before);
}

TEST_F(Editor, ChangesTheRowThatTheKeyboardSelected) {
    QTest::keyClick(editor.windowHandle(), 'l', Qt::AltModifier);
    Type(editor, Qt::Key_Down);
    EXPECT_THAT((Texts{TextOf(editor, "addressUser"), TextOf(editor, "addressSub"), TextOf(editor, "name")}),
                ElementsAre("b", "home", "b"));
    // The changed address would be that of d, which lies in folder 2: the check for duplicates
    // covers the whole book, not just the shown folder.
    Fill(editor, "addressUser", "d");
    Press(editor, "change");
    EXPECT_THAT(Boxes(), ElementsAre(EndsWith("同じアドレスが既に電話帳に登録されています。")));

    // A change accepts these two parts of 32 characters, although an addition with the same parts
    // is refused.
    Fill(editor, "addressUser", longPart);
    Fill(editor, "addressSub", longPart);
    Fill(editor, "name", "花子");
    Press(editor, "change");
    EXPECT_EQ(book.GetName(ComposeAddress(longPart.toStdString(), longPart.toStdString())), "花子");
    EXPECT_THAT(Column(editor, 0), ElementsAre("a", "花子", "c"));
    // The change leaves no row selected, and without a selection there is nothing to edit, move or
    // delete.
    EXPECT_THAT(Enabled(editor, {"name", "change", "move", "delete"}), IsEmpty());
}

TEST_F(Editor, MovesAndDeletesSeveralAndHidesEmptyFolders) {
    Select(editor, {0, 2});
    // With several rows selected, the fields for a single entry are disabled and just the group
    // actions remain.
    EXPECT_THAT(Enabled(editor, {"addressUser", "name", "change", "move", "delete"}), ElementsAre("move", "delete"));
    Choose(editor, "moveTarget", "グループ03");
    Press(editor, "move");
    EXPECT_THAT(Names(3), ElementsAre("a", "c"));
    EXPECT_TRUE(FolderIsVisible(3));

    Choose(editor, "folders", "グループ03");
    Select(editor, {0, 1});
    // Declining must keep all four users. After Yes, a and c are gone and b and d remain.
    answer = QMessageBox::No;
    Press(editor, "delete");
    EXPECT_EQ(book.m_arrUser.size(), 4);
    answer = QMessageBox::Yes;
    Press(editor, "delete");
    EXPECT_EQ(book.m_arrUser.size(), 2);
    EXPECT_THAT(Names(3), IsEmpty());
    // Folder 3 became visible with its first entry and is hidden again with its last; folder 2
    // still holds d.
    EXPECT_FALSE(FolderIsVisible(3));
    EXPECT_TRUE(FolderIsVisible(2));
}

TEST_F(Editor, OrdersRowsAndStopsAtTheEnds) {
    Select(editor, {2});
    // Row c is already the last, so this does nothing. Two steps up bring it to the top, and the
    // third must stop there: c, a, b.
    Press(editor, "down");
    for (int press = 0; press < 3; ++press) Press(editor, "up");
    EXPECT_THAT(Names(0), ElementsAre("c", "a", "b"));
    Press(editor, "down");
    EXPECT_THAT(Column(editor, 0), ElementsAre("a", "c", "b"));
    EXPECT_THAT(Names(0), ElementsAre("a", "c", "b"));
    // The selection moves along with the entry; otherwise the next press would move a different
    // one.
    EXPECT_EQ(TextOf(editor, "name"), "c");
    // Moves at the ends of the top level must not disturb the folders, so the name of the last one
    // is checked too.
    EXPECT_EQ(book.m_arrPhone[CMyPhoneBook::DEFAULT_FOLDER_COUNT - 1].szName, "グループ20");
}

TEST_F(Editor, RenamesFoldersButNotTheTopLevel) {
    EXPECT_THAT(Enabled(editor, {"folderName", "rename", "defaultName"}), IsEmpty());
    Choose(editor, "folders", "グループ02");
    // The blank name and the one of 26 half-width columns are refused with a message each; the
    // third is taken without one.
    for (const QString& name : {QString(" "), QString(13, u'家'), QString("家族")}) {
        Fill(editor, "folderName", name);
        Press(editor, "rename");
    }
    EXPECT_THAT(Boxes(),
                ElementsAre(EndsWith("グループ名を入力してください。"),
                            EndsWith("グループ名が長すぎます。全角12文字か半角24文字以内で入力してください。")));
    EXPECT_EQ(book.m_arrPhone[1].szName, "家族");
    // The list of targets begins with the top level, so folder 2 is item 2 here but index 1 in
    // m_arrPhone.
    EXPECT_EQ(Find<QComboBox>(editor, "moveTarget").itemText(2), "家族");
    Press(editor, "defaultName");
    EXPECT_EQ(book.m_arrPhone[1].szName, "グループ02");
}

using Search = BookDialog;

TEST_F(Search, FindsUsersAndAddsTheChosenOnes) {
    CDialogSearch search(nullptr, phone, book);
    Activate(search);
    // Writing to the focused control shows that the dialog opens ready for typing. The blanks
    // around the name are not sent.
    Write(*search.focusWidget(), " 山田 ");
    Type(search, Qt::Key_Return);
    EXPECT_THAT(phone.Take(), ElementsAre("find user 山田"));

    search.SetSearchResult({});
    EXPECT_EQ(TextOf(search, "status"), "条件に該当するユーザが見つかりませんでした。");
    EXPECT_THAT(Enabled(search, {"add"}), IsEmpty());
    // A result is an address, a comma and a name, and quotes keep a comma inside the name. The
    // address or the name may be missing; the rows come out ordered by name, not as they arrived.
    search.SetSearchResult({"x@y,\"山田, 太郎\"", ",no address", "bare@y"});
    EXPECT_EQ(TextOf(search, "status"), "3件のユーザが見つかりました。");
    EXPECT_THAT(Column(search, 0), ElementsAre("", "no address", "山田, 太郎"));

    Press(search, "add");
    EXPECT_THAT(Boxes(), ElementsAre("警告: 追加するユーザが選択されていません。"));
    Select(search, {0, 1, 2});
    Choose(search, "folders", "グループ07");
    Press(search, "add");
    // The row without an address is skipped though it was selected, and the command follows once
    // after the additions.
    EXPECT_THAT(phone.Take(), ElementsAre("add 7 bare@y ", "add 7 x@y 山田, 太郎", "command 1036"));
    EXPECT_EQ(search.result(), QDialog::Accepted);
}

class History : public BookDialog {
protected:
    History() {
        CFileHistory calls;
        // Takes the kind as a plain number so that a record of kind 9, which no tab lists, can be
        // written.
        const auto note = [&](int kind, const char* name, const std::string& address, int seconds) {
            calls.AddItem({.stStart = *ParseSystemTime("2024/03/01 09:05:00"),
                           .nKind = static_cast<HistoryKind>(kind),
                           .szName = name,
                           .szAddress = address,
                           .nDuration = seconds});
        };
        note(1, "placed", At("a"), 3605);
        note(2, "answered", At("x"), 59);
        note(9, "unknown kind", At("x"), 0);
        note(3, "unanswered", At("x"), 30);
        note(4, "missed", "", 0);
        note(5, "<b>urgent", At("y"), 0);
        calls.Save(path, 100);
        // The history is built here and not as a plain member, because the calls must be in the
        // file before the dialog opens.
        Activate(history.emplace(nullptr, book, [this] { ++bookChanges; }));
    }

    void ShowTab(int tab) {
        auto& tabs = Find<QTabBar>(*history, "tabs");
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(tab).center());
    }

    Texts SavedNames() const {
        CFileHistory calls;
        calls.Load(path);
        Texts names;
        for (int index = 0; index < calls.GetCount(); ++index) names.push_back(calls.GetItem(index)->szName);
        return names;
    }

    const Path path = GetHistoryPath(GetDataFolderPath());
    int bookChanges = 0;
    std::optional<CDialogHistory> history;
};

TEST_F(History, ListsEachKindUnderItsTabNewestFirst) {
    ExpectTidy(*history);
    // The times are all equal, so newest first can come only from the order in the file. The rows
    // are urgent, missed, unanswered, answered, placed; the unknown kind is left out.
    EXPECT_THAT(Column(*history, 1), testing::Each("2024/03/01 09:05:00"));
    // 3605 seconds are 1 hour, 0 minutes and 5 seconds. The unanswered call shows no duration
    // although 30 seconds are recorded.
    EXPECT_THAT(Column(*history, 4), ElementsAre("", "", "", "59秒", "1時間0分5秒"));
    EXPECT_THAT(Enabled(*history, {"call", "add", "delete", "deleteAll"}), ElementsAre("deleteAll"));
    // Tab 0 shows everything and is open at the start, so the loop begins with tab 1.
    for (int tab = 0; const Texts& kinds : {Texts{"緊急", "不在"}, Texts{"発信", "発信"}, Texts{"着信"}}) {
        ShowTab(++tab);
        EXPECT_EQ(Column(*history, 0), kinds);
    }
}

TEST_F(History, CallsExactlyOnePeerWithAnAddress) {
    Select(*history, {0, 2});
    Press(*history, "call");
    // Row 1 is the missed call, which was recorded without an address.
    Select(*history, {1});
    Press(*history, "call");
    EXPECT_THAT(Boxes(), ElementsAre("警告: 複数の履歴が選択されています。\n１件の選択時のみ有効です。",
                                     "エラー: 通話先のアドレスが得られませんでした。"));
    Select(*history, {4});
    Type(*history, Qt::Key_Tab);
    Type(*history, Qt::Key_Return);
    EXPECT_EQ(history->result(), QDialog::Accepted);
    EXPECT_EQ(history->GetChoice().address, At("a"));
    EXPECT_EQ(history->GetChoice().name, "placed");
}

TEST_F(History, AddsTheTopmostPeerOnce) {
    // Row 3 is clicked first, yet row 0 is added: the position counts, not the order of clicks.
    // The second press finds that address in the book and must not report another change.
    Select(*history, {3, 0});
    Press(*history, "add");
    Press(*history, "add");
    EXPECT_THAT(Boxes(), ElementsAre("確認: <b>urgentを電話帳に登録します。よろしいですか？",
                                     "警告: 既に電話帳に登録されています。"));
    EXPECT_EQ(ListPhoneBookUsers(SavedBook(), 0).back(), (BookUser{At("y"), "<b>urgent"}));
    EXPECT_EQ(bookChanges, 1) << "the phone book's page shows the new peer while the history is open";
}

TEST_F(History, DeletesOnlyTheChosenRowsOrTheShownTab) {
    Select(*history, {3, 1});
    Press(*history, "delete");
    // Rows 3 and 1 were the answered and the missed call. The file keeps its own order, oldest
    // first.
    EXPECT_THAT(SavedNames(), ElementsAre("placed", "unknown kind", "unanswered", "<b>urgent"));
    ShowTab(2);
    Press(*history, "deleteAll");
    // Tab 2 held the placed and the unanswered call. The record of unknown kind survives, since no
    // tab shows it.
    EXPECT_THAT(SavedNames(), ElementsAre("unknown kind", "<b>urgent"));
    EXPECT_THAT(Enabled(*history, {"call", "deleteAll"}), IsEmpty());
    Type(*history, Qt::Key_Escape);
    EXPECT_TRUE(history->isHidden());
}

TEST_F(History, EnterDoesNotDeleteEverything) {
    std::string focused;
    // Replaces the usual Yes with a bare Return, which presses whichever button has the focus;
    // that has to be No.
    InNextDialog([&](QWidget& box) {
        focused = box.focusWidget() ? box.focusWidget()->property("text").toString().toStdString() : "";
        Type(box, Qt::Key_Return);
    });
    Press(*history, "deleteAll");
    EXPECT_EQ(focused, "いいえ(&N)");
    EXPECT_EQ(SavedNames().size(), 6);
}

TEST_F(History, IncomingCallDeclinesAnOpenQuestion) {
    // Closes the history from inside its own question. The question must end with it and count as
    // declined, so the six records stay.
    InNextDialog([&](QWidget&) { history->reject(); });
    Press(*history, "deleteAll");
    EXPECT_TRUE(history->isHidden());
    EXPECT_EQ(SavedNames().size(), 6);
}

}  // namespace
}  // namespace mirvale::test

/*
 * Tests the chat window from typing to the phone, the view and the log file. A text that is sent
 * or received passes through the window into both the view and the log, and the past-log button
 * builds the view again from the file, so the two must agree. The manual clock stands still unless
 * a test advances it, which lets whole conversations be compared with their times. Settings and
 * the log outlive a window, and some tests open a second one to see what comes back.
 */
#include <QClipboard>
#include <QDesktopServices>
#include <QFontDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>

#include "Mirvale2Vesperin/dialogs/ChatTranscript.h"
#include "Mirvale2Vesperin/dialogs/DialogChat.h"
#include "shared/Settings.h"
#include "tests/Mirvale2Vesperin/dialogs/DialogTest.h"
#include "tests/support/ManualClock.h"

namespace mirvale::test {
namespace {

class ChatWindow : public DialogTest {
protected:
    ChatWindow() {
        chat.SetParties({.partnerName = "花子", .partnerAddress = "hanako@home", .myName = "太郎"});
        // This is the lowest version that the tests send to; one less, 0x1FFFF, is refused.
        chat.SetPartnerVersion(0x20000);
        Activate(chat);
    }

    void Send(const QString& text) {
        input.setPlainText(text);
        Press(chat, "send");
    }

    // The second act is installed from inside the first, because showing the menu uses up the
    // first. It has to be in place before the key is pressed, as that key may open the dialog.
    // With no act given, the usual answer applies.
    void ChooseFromMenu(Qt::Key key, const std::function<void(QWidget&)>& inDialog = {}) {
        InNextDialog([&](QWidget& menu) {
            InNextDialog(inDialog);
            QTest::keyClick(&menu, key);
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, {2, 2}, chat.mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(&chat, &event);
    }

    std::string Shown() const { return view.toPlainText().toStdString(); }
    std::string Now() const { return FormatLocalTime(clock.WallTime(), "%Y/%m/%d %H:%M:%S"); }

    // The @ of the address becomes an underscore in the file name.
    const Path log = GetDataFolderPath() / "ChatLog/Chat_hanako_home.log";
    CManualClock clock;
    // The order of the members matters: the window needs the clock, and the two references below
    // are looked up inside the window.
    CDialogChat chat{nullptr, phone, clock};
    QPlainTextEdit& input = Find<QPlainTextEdit>(chat, "input");
    QTextBrowser& view = Find<QTextBrowser>(chat, "view");
};

TEST_F(ChatWindow, ConversationIsSentShownLoggedAndShownAgain) {
    Write(input, "もしもし");
    // In the starting mode Return breaks the line. Further down, Tab leaves the input for the send
    // button, and Return presses that.
    Type(chat, Qt::Key_Return);
    Write(input, "a\tb");
    Type(chat, Qt::Key_Tab);
    Type(chat, Qt::Key_Return);
    // An empty text is neither sent, shown nor logged.
    Send("");
    Send("元気？");
    chat.AddText("はい\r\n元気です");
    EXPECT_THAT(phone.Take(), ElementsAre("chat hanako@home もしもし\r\na    b", "chat hanako@home 元気？"));

    const std::string time = "[" + Now() + "]\n";
    // The speaker is named once for a run of texts, while each text has its own time. A blank line
    // comes before the next speaker.
    const std::string conversation =
        "太郎の発言:\n" + time + "もしもし\na    b\n" + time + "元気？\n\n花子の発言:\n" + time + "はい\n元気です\n";
    EXPECT_EQ(Shown(), conversation);
    // 0 marks the user and 1 the partner. A line break inside a text is stored as \r\r\n and the
    // end of an entry as \r\n, so a reader can tell the two apart.
    EXPECT_EQ(FileContent(log), ToCp932("0\t" + Now() + "\tもしもし\r\r\na    b\r\n0\t" + Now() + "\t元気？\r\n1\t" +
                                        Now() + "\tはい\r\r\n元気です\r\n"));
    // Clearing empties the view but not the file, from which the same conversation then returns.
    Press(chat, "clear");
    EXPECT_EQ(Shown(), "");
    Press(chat, "pastLog");
    EXPECT_EQ(Shown(), conversation);

    Press(chat, "deleteLog");
    EXPECT_THAT(Boxes(), ElementsAre("確認: チャットのログを削除してもよろしいですか？"));
    EXPECT_EQ(Shown(), "");
    EXPECT_FALSE(std::filesystem::exists(log));
}

TEST_F(ChatWindow, FloodKeepsTheLogAndTheViewWithinTheirLimitsAndCutsThemAtWholeEntries) {
    constexpr int TEXTS = 600;  // enough to make room in the log three times
    const std::string lines = std::string(2000, 'a') + "\r\n" + std::string(1000, 'b');
    std::uintmax_t largest = 0;
    for (int text = 0; text < TEXTS; ++text) {
        chat.AddText(std::to_string(text) + lines);
        // Measured after every text, because the file shrinks when room is made and its final size
        // would hide an earlier excess.
        largest = std::max(largest, std::filesystem::file_size(log));
    }
    Send("最後");

    EXPECT_LE(largest, CChatLog::MAX_CHAT_LOG_SIZE);
    const std::string kept = FromCp932(FileContent(log));
    // Guards the other side: making room must not throw away nearly everything.
    EXPECT_GE(kept.size(), CChatLog::TRIMMED_CHAT_LOG_SIZE / 2);
    // Every entry is there whole, from the oldest kept up to the newest.
    const int oldest = LeadingInt(kept.substr(kept.find('\t', 2) + 1));
    std::string entries;
    for (int text = oldest; text < TEXTS; ++text) {
        entries += "1\t" + Now() + '\t' + std::to_string(text) + std::string(2000, 'a') + "\r\r\n" +
                   std::string(1000, 'b') + "\r\n";
    }
    EXPECT_EQ(kept, entries + "0\t" + Now() + "\t最後\r\n");

    EXPECT_LE(view.document()->characterCount(), CChatTranscript::MAX_SHOWN_CHARACTERS);
    // The view may begin with a time or with either line of a text, but not in the middle of a
    // line.
    const std::string firstShown = view.document()->firstBlock().text().toStdString();
    EXPECT_TRUE(firstShown == "[" + Now() + "]" || firstShown == std::string(1000, 'b') ||
                firstShown.ends_with(std::string(2000, 'a')))
        << firstShown;
    EXPECT_THAT(Shown(), testing::EndsWith(std::to_string(TEXTS - 1) + std::string(2000, 'a') + "\n" +
                                           std::string(1000, 'b') + "\n\n太郎の発言:\n[" + Now() + "]\n最後\n"));
}

TEST_F(ChatWindow, ReplyAfterThePastViewGetsItsOwnHeaderAndIsInSight) {
    std::string entries;
    // The past ends with the user speaking, so the partner's reply needs a new header.
    for (int count = 0; count < 500; ++count) entries += "0\tthen\tmine\r\n";
    PutFile(log, entries);
    Press(chat, "pastLog");
    chat.AddText("hers");
    EXPECT_THAT(Shown(), EndsWith("mine\n\n花子の発言:\n[" + Now() + "]\nhers\n"));
    // An entry takes at least two lines, so the end of the view lies far below 500 line heights.
    // Scrolling may come after the text, hence the wait.
    EXPECT_TRUE(Eventually([&] { return view.verticalScrollBar()->value() > 500 * view.fontMetrics().height(); }));
}

TEST_F(ChatWindow, PartnerCannotForgeEntriesMarkupOrOtherLinks) {
    // The second line looks like a log entry of the user. Read back from the file, it must still
    // belong to the partner. Of the addresses, just the http and https ones become links, without
    // the punctuation that follows them.
    chat.AddText("<a href='file:/x'>x</a> mailto:a@b\n0\tthen\tforged 見てhttps://a.example/?q=1。(http://b.example).");
    Press(chat, "pastLog");
    EXPECT_THAT(Shown(), HasSubstr("<a href='file:/x'>x</a>"));
    EXPECT_THAT(Shown(), testing::Not(HasSubstr("太郎")));
    Texts links;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
        for (const QTextLayout::FormatRange& range : block.textFormats())
            if (range.format.isAnchor()) links.push_back(range.format.anchorHref().toStdString());
    EXPECT_THAT(links, ElementsAre("https://a.example/?q=1", "http://b.example"));

    // An address with path signs must still give a log in the same folder, which then holds two
    // files.
    chat.SetParties({.partnerAddress = "/../../../out@home"});
    chat.AddText("hello");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(log.parent_path()), {}), 2);
}

TEST_F(ChatWindow, ClickOnALinkOpensTheBrowser) {
    // Any object with a signal that takes an address can stand in for the browser.
    QTextBrowser browser;
    const QSignalSpy opened(&browser, &QTextBrowser::sourceChanged);
    QDesktopServices::setUrlHandler("https", &browser, "sourceChanged");
    chat.AddText("https://a.example/page");
    // The found text lies inside the link, and the cursor's place in it gives a point to click.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.cursorRect(view.document()->find("a.ex")).center());
    // The handler is global and refers to the local browser, so it is removed before the
    // assertion, which can leave the test early.
    QDesktopServices::unsetUrlHandler("https");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front().front().toUrl(), QUrl("https://a.example/page"));
    // The view itself must not follow the link, which would replace the conversation.
    EXPECT_THAT(Shown(), HasSubstr("花子"));
}

TEST_F(ChatWindow, RefusedTextStaysInTheInput) {
    // No version means that the partner is offline. The second attempt presses the button again
    // without typing, which works because the refused text is still there.
    chat.SetPartnerVersion(std::nullopt);
    Send("hello");
    chat.SetPartnerVersion(0x1FFFF);
    Press(chat, "send");
    EXPECT_THAT(Boxes(), ElementsAre(EndsWith("宛先がオフラインです。"), HasSubstr("古いバージョンのため")));
    EXPECT_EQ(input.toPlainText(), "hello");
    EXPECT_THAT(phone.Take(), IsEmpty());
    EXPECT_EQ(FileContent(log), "");
}

TEST_F(ChatWindow, EnterSendsButNotDuringAConversionOrBeforeTheAnswer) {
    Press(chat, "enterMode");
    EXPECT_EQ(GetChatInputEnterMode(), 1);
    Write(input, "今日は");
    // Text in conversion is not yet part of the input, and Return then belongs to the input
    // method: it must neither send nor break the line.
    QInputMethodEvent converting("はれ", {});
    QApplication::sendEvent(&input, &converting);
    QTest::keyClick(&input, Qt::Key_Return);
    Write(input, "晴れ");
    // Shift and Return break the line in this mode. It is the one break in the text sent below, so
    // Return with sending disabled did not add another.
    QTest::keyClick(&input, Qt::Key_Return, Qt::ShiftModifier);
    chat.EnableSendButton(false);
    QTest::keyClick(&input, Qt::Key_Return);
    EXPECT_THAT(phone.Take(), IsEmpty());

    chat.EnableSendButton(true);
    QTest::keyClick(&input, Qt::Key_Return);
    EXPECT_THAT(phone.Take(), ElementsAre("chat hanako@home 今日は晴れ\r\n"));
}

TEST_F(ChatWindow, PasteIsCutAtTheLimitAndKeepsWhatWasThere) {
    // Four characters are there and the cursor is before them. The limit of 4095 leaves room for
    // 4091 of the 5000 pasted, and the x typed afterwards is dropped.
    input.setPlainText("\nend");
    QApplication::clipboard()->setText(QString(5000, u'あ'));
    input.paste();
    QTest::keyClicks(&input, "x");
    EXPECT_EQ(input.toPlainText(), QString(4091, u'あ') + "\nend");
}

TEST_F(ChatWindow, ClosedWindowKeepsThePathOpenAndComesBackWithoutTakingTheFocus) {
    // Sending is disabled as if an answer were pending; closing the window must enable it again,
    // or it would come back unusable.
    chat.EnableSendButton(false);
    Type(chat, Qt::Key_Escape);
    EXPECT_FALSE(chat.IsShown());
    EXPECT_THAT(Enabled(chat, {"send"}), ElementsAre("send"));
    clock.Advance(149s);
    EXPECT_THAT(phone.Take(), ElementsAre("keep hanako@home", "keep hanako@home"));

    CDialogChat other(nullptr, phone, clock);
    Activate(other);
    chat.AddText("hello");
    chat.Show();
    // Waits until the window is on the screen and the window system has caught up, since a stolen
    // focus might show up just then.
    ASSERT_TRUE(Eventually([&] { return chat.windowHandle()->isExposed(); }));
    QGuiApplication::sync();
    EXPECT_TRUE(other.isActiveWindow());
}

TEST_F(ChatWindow, SavedFontSizeAndSplitComeBackInTheNextWindow) {
    ChooseFromMenu(Qt::Key_F, [](QWidget& dialog) {
        dynamic_cast<QFontDialog&>(dialog).setCurrentFont(QFont("IPAGothic", 18));
        Choose(dialog, "color", "赤");
        dynamic_cast<QDialog&>(dialog).accept();
    });
    // 18 points at 96 dots per inch are 24 pixels, stored as a negative height. Red is in the
    // lowest byte of the colour.
    EXPECT_EQ(GetChatFontHeight(), -24);
    EXPECT_EQ(GetChatFontTextColor(), 0x0000FF);

    chat.resize(600, 520);
    // Handle 0 of a splitter is hidden; handle 1 is the bar between the view and the input.
    QSplitterHandle* bar = chat.findChild<QSplitter*>()->handle(1);
    // The drag has to start from the final layout, so the test waits until both parts have grown
    // to the new size.
    ASSERT_TRUE(Eventually([&] { return view.height() + input.height() > 480; }));
    QTest::mousePress(bar, Qt::LeftButton);
    QTest::mouseMove(bar, bar->rect().center() + QPoint(0, 80));
    QTest::mouseRelease(bar, Qt::LeftButton);
    ChooseFromMenu(Qt::Key_S);
    EXPECT_GT(GetChatDlgSplitPos(), 700);

    CDialogChat next(nullptr, phone, clock);
    Activate(next);
    EXPECT_EQ(next.size(), QSize(600, 520));
    EXPECT_NEAR(Find(next, "view").height(), view.height(), 1);
    EXPECT_EQ(Find(next, "view").font().pixelSize(), 24);
    EXPECT_EQ(Find(next, "input").palette().color(QPalette::Text), QColor(Qt::red));
}

}  // namespace
}  // namespace mirvale::test

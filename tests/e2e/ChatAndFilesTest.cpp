/*
 * Drives the phones of Taro and Hanako through their windows and checks what arrives at the other
 * end, for chat texts and for files. A shared fixture starts both phones and opens either function
 * from the main window once the partner is listed as online. The chat test compares whole views
 * and the log file with the times blanked out, across a restart of one phone. The file tests
 * compare contents on disk, and wait for both phones to be idle before the next transfer begins.
 */
#include <csignal>
#include <regex>

#include "platform/Random.h"
#include "tests/e2e/harness/SiteTest.h"

namespace mirvale::test {
namespace {

class TwoFriends : public CSiteTest {
protected:
    // The member initialisers below have added both phones by the time this runs.
    void SetUp() override { site.StartPhones(); }

    static void Choose(const CPhone& user, const CPhone& other, Text button) {
        Require("the other to be online", [&] { return user.ListsAsOnline(other); });
        user.Main().Click(other.Who().name);
        user.Main().Click(button);
    }

    CPhone& taro = site.AddPhone(TARO);
    CPhone& hanako = site.AddPhone(HANAKO);
};

class Chat : public TwoFriends {
protected:
    static void Say(const CWindow& window, Text text) {
        window.Fill("メッセージ", text);
        window.Click("送信する");
    }

    // Without the times, which no test can know.
    static std::string Timeless(const std::string& text) {
        // "[2024/05/01 12:34:56]" becomes "[T]".
        return std::regex_replace(text, std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d)"), "T");
    }

    // Compares the entire text, so a line that appears twice fails as surely as a missing one.
    static bool ViewReads(const CWindow& window, Text all) {
        return window.Has(
            [&](const Control& view) { return view.name == "チャットの内容" && Timeless(view.text) == all; });
    }

    static std::string Log(const CPhone& user, const Person& partner) {
        const std::string name = "Chat_" + std::regex_replace(partner.Address(), std::regex("@"), "_") + ".log";
        return Timeless(FromCp932(FileContent(user.Profile().DataFolder() / "ChatLog" / name)));
    }

    // Each chat window bears the partner's name. The same objects serve before and after Hanako's
    // restart.
    const CWindow taros = taro.Window(HANAKO.name);
    const CWindow hanakos = hanako.Window(TARO.name);
};

TEST_F(Chat, JapaneseLinesCrossBothWaysAndAreStillThereAfterARestart) {
    // The text holds a circled digit and half-width katakana, which code page 932 can store, and
    // tags that must show as plain characters.
    const std::string conversation =
        "山田太郎の発言:\n[T]\nこんにちは。\n明日の予定表です①\n\n鈴木花子の発言:\n[T]\nありがとう。\n<b>ｿﾌﾄ</"
        "b>で見ます\n";
    Choose(taro, hanako, "チャット");
    Say(taros, "こんにちは。\n明日の予定表です①");
    // Hanako has chosen nothing: her window comes up with Taro's text, which also fixes the order
    // of the two entries in both views.
    Say(hanakos, "ありがとう。\n<b>ｿﾌﾄ</b>で見ます");
    ASSERT_TRUE(ViewReads(taros, conversation) && ViewReads(hanakos, conversation));
    // 0 marks the user's own text and 1 the partner's. A line break inside a text is \r\r\n, while
    // \r\n ends the entry.
    EXPECT_EQ(Log(taro, HANAKO),
              "0\tT\tこんにちは。\r\r\n明日の予定表です①\r\n1\tT\tありがとう。\r\r\n<b>ｿﾌﾄ</b>で見ます\r\n");

    ASSERT_EQ(hanako.Stop(), "");
    ASSERT_TRUE(taro.ListsAsOnline(hanako, false));
    Say(taros, "もしもし");
    const CWindow notice = taro.Window("Mirvale2Vesperin");
    ASSERT_TRUE(notice.Shows("宛先がオフラインです。"));
    notice.Click("OK");

    hanako.Start();
    Choose(hanako, taro, "チャット");
    hanakos.Click("過去の内容を表示する");
    ASSERT_TRUE(ViewReads(hanakos, conversation));

    // The channel is set up anew, which must not bring her an old text once more.
    Say(hanakos, "ただいま");
    // Taro's unsent text is still in his input field, so the click alone sends it, once Hanako is
    // online again.
    ASSERT_TRUE(taros.Shows("ただいま") && taro.ListsAsOnline(hanako));
    taros.Click("送信する");
    // "ただいま" gets no heading of its own, because the entry before it is Hanako's as well.
    EXPECT_TRUE(ViewReads(hanakos, conversation + "[T]\nただいま\n\n山田太郎の発言:\n[T]\nもしもし\n"));
}

class Files : public TwoFriends {
protected:
    static constexpr std::size_t LARGEST = 10'240'000;
    static constexpr Text NAME = "旅行の 写真.dat";

    // Returns with the receiver's file dialog open.
    std::string Offer(std::size_t size) {
        const Bytes bytes = RandomBytes(size);
        std::string content(bytes.begin(), bytes.end());
        PutFile(taro.Profile().Documents() / NAME, content);
        Choose(taro, hanako, "ファイル転送");
        const CWindow open = taro.Window("開く");
        open.Fill(0, NAME);
        open.Press("Return");
        Require("the offer", [&] { return receiving.IsShowing("山田太郎からファイル転送要求です。"); });
        receiving.Click("ファイル転送");
        Require("the proposed name", [&] { return save.IsShowing(NAME); });
        return content;
    }

    // Windows and phones must both have settled, or the next Offer could meet the remains of this
    // transfer.
    bool BothAreIdle() const {
        return sending.Vanishes() && receiving.Vanishes() && taro.ReturnsToIdle() && hanako.ReturnsToIdle();
    }

    const Path target = hanako.Profile().Documents() / NAME;
    const CWindow sending = taro.Window("ファイル転送");
    const CWindow receiving = hanako.Window("ファイル転送");
    const CWindow save = hanako.Window("名前を付けて保存");
};

TEST_F(Files, OfEverySizeArriveIdentical) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{32'768}, LARGEST}) {
        SCOPED_TRACE(size);
        const std::string content = Offer(size);
        save.Press("Return");
        // The content is compared as soon as the file exists, so it may appear under its final
        // name only when complete.
        ASSERT_TRUE(Await([&] { return exists(target); }));
        // EXPECT_EQ would print both contents on failure, up to 10 MB each.
        EXPECT_TRUE(FileContent(target) == content);
        ASSERT_TRUE(BothAreIdle());
        EXPECT_FALSE(exists(Path(target).concat(".mvWork")));
        // Otherwise the next round would find this file and take it for its own result.
        RemoveFile(target);
    }
    EXPECT_THAT(taro.Profile().Log() + hanako.Profile().Log(), testing::Not(testing::HasSubstr("\tERR\t")));
}

// The sender is frozen while the user makes up their mind, or the file would be through before anyone could.
TEST_F(Files, EitherSideCanInterruptAndTheOldFileStays) {
    for (const CPhone* quitter : {&hanako, &taro}) {
        SCOPED_TRACE(quitter->Who().user);
        RemoveFile(target);
        Offer(LARGEST);
        taro.Process().Signal(SIGSTOP);
        save.Press("Return");
        ASSERT_TRUE(receiving.Shows("ファイル受信中です。"));
        // Put there only after the save dialog is done, so the name was still free when it was
        // chosen. An interrupted transfer must not replace it.
        PutFile(target, "old");
        if (quitter == &hanako) {
            receiving.Click("終了");
            ASSERT_TRUE(receiving.Vanishes());
        } else {
            // Taro's process is stopped, so it can act on the key only after SIGCONT.
            taro.PressRemoteKey(REMOTE_KEY_END);
        }
        taro.Process().Signal(SIGCONT);

        // The message is expected at the side that did not quit.
        const CWindow message = (quitter == &taro ? hanako : taro).Window("メッセージ");
        ASSERT_TRUE(message.Shows("ファイルの転送が中断されました。"));
        message.Click("閉じる");
        ASSERT_TRUE(BothAreIdle());
        EXPECT_EQ(FileContent(target), "old");
        EXPECT_EQ(file_size(taro.Profile().Documents() / NAME), LARGEST);
    }
}

}  // namespace
}  // namespace mirvale::test

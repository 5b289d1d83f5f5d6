// What a user of the gateway whom the phone does not know can make it do: real phones, a real gateway, and a stranger
// that speaks the protocol byte by byte.
#include <filesystem>
#include <regex>
#include <thread>

#include "Mirvale2Vesperin/dialogs/ChatLog.h"
#include "tests/e2e/harness/ScriptedUser.h"
#include "tests/e2e/harness/SiteTest.h"

namespace mirvale::test {
namespace {

constexpr Person STRANGER{"stranger", "他人", 0, 0};

class Stranger : public CSiteTest {
protected:
    void SetUp() override {
        site.StartPhones();
        stranger.emplace(site.Gateway(), STRANGER.user, STRANGER.name);
    }

    static std::string LogName(const Person& partner) {
        return "Chat_" + std::regex_replace(partner.Address(), std::regex("@"), "_") + ".log";
    }

    static CScriptedUser::Fields Chat(Text text) {
        return [text](CRecordBuilder& chat) { chat.String(text); };
    }

    CPhone& taro = site.AddPhone(TARO);
    CPhone& hanako = site.AddPhone(HANAKO);
    std::optional<CScriptedUser> stranger;
};

// Through a gateway, closing the stranger's connection closes nothing: without the refusal it would wait for ever.
TEST_F(Stranger, FileOfferIsRefusedAtOnce) {
    stranger->Send(taro, KIND_ENQ, CMD_FILE_TRANS,
                   [](CRecordBuilder& offer) { offer.String(STRANGER.name).String("a.txt").U32(4); });
    EXPECT_TRUE(stranger->Hears(KIND_NAK, CMD_FILE_TRANS));
    EXPECT_FALSE(taro.Window("ファイル転送").IsShown());
}

TEST_F(Stranger, ChatFloodFillsNeitherTheDiskNorTheWayOfAFriend) {
    const std::string text = [] {
        std::string lines;
        while (lines.size() < 60'000) lines += std::string(78, 'x') + "\r\n";
        return lines;
    }();
    std::jthread flood([&](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            if (!stranger->Send(taro, KIND_ENQ, CMD_CHAT, Chat(text))) stranger->LogIn();
        }
    });

    hanako.Main().Click(TARO.name);
    hanako.Main().Click("チャット");
    const CWindow hanakos = hanako.Window(TARO.name);
    for (const Text said : {"一", "二", "三"}) {
        hanakos.Fill("メッセージ", said);
        hanakos.Click("送信する");
        EXPECT_TRUE(taro.Window(HANAKO.name).Shows(said));
    }
    flood.request_stop();
    flood.join();

    const Path folder = taro.Profile().DataFolder() / "ChatLog";
    EXPECT_LE(std::filesystem::file_size(folder / LogName(STRANGER)), CChatLog::MAX_CHAT_LOG_SIZE);
    EXPECT_THAT(FromCp932(FileContent(folder / LogName(HANAKO))), testing::EndsWith("\t三\r\n"));
}

// A 17th writer outside the book gets through, in the place of a stranger whose window the user has closed. The window
// that is still open stays.
TEST_F(Stranger, NewWriterTakesThePlaceOfAClosedStrangersWindow) {
    std::vector<std::unique_ptr<CScriptedUser>> writers;
    writers.reserve(17);
    for (int writer = 0; writer < 17; ++writer) {
        writers.push_back(std::make_unique<CScriptedUser>(site.Gateway(), Format("writer%02d", writer)));
    }
    for (int writer = 0; writer < 16; ++writer) {
        writers[writer]->Send(taro, KIND_ENQ, CMD_CHAT, Chat("買いませんか"));
        ASSERT_TRUE(taro.Window(writers[writer]->Address()).Shows("買いませんか"));
    }
    for (int writer = 0; writer < 15; ++writer) taro.Window(writers[writer]->Address()).Close();

    const CWindow newcomer = taro.Window(writers[16]->Address());
    writers[16]->Send(taro, KIND_ENQ, CMD_CHAT, Chat("はじめまして"));
    EXPECT_TRUE(newcomer.Shows("はじめまして"));
    EXPECT_TRUE(taro.Window(writers[15]->Address()).IsShowing("買いませんか"));
}

class Joiner : public Stranger {
protected:
    void SetUp() override {
        Stranger::SetUp();
        taro.Call(hanako);
    }

    int OpenQuestions() const {
        const std::vector<ScreenWindow> windows = taro.Desktop().Screen().Windows();
        return static_cast<int>(std::ranges::count_if(
            windows, [](const ScreenWindow& window) { return window.title == "確認" && !window.minimised; }));
    }
};

constexpr Text TURNED_AWAY = "の会議への参加をお断りしました。";

TEST_F(Joiner, NoKeyButADeliberateClickLetsAJoinerIn) {
    // Each on the question as it opens. A joiner that is turned away is not asked about again, so each has its own.
    for (const Text key : {"Return", "space"}) {
        CScriptedUser joiner(site.Gateway(), std::string("key") + std::string(key));
        joiner.AskToJoin(taro);
        ASSERT_TRUE(taro.Question().Shows(joiner.Address()));
        taro.Question().Press(key);
        EXPECT_TRUE(joiner.Hears(KIND_ENQ, CMD_MT_END)) << key;
        EXPECT_EQ(joiner.Count(KIND_ENQ, CMD_MT_TALK), 0) << key;
        taro.Dismiss(joiner.Address() + std::string(TURNED_AWAY));
    }

    // The remote's talk key holds the talk, as it does in the in-call window, and leaves the question open.
    CScriptedUser joiner(site.Gateway(), "deliberate");
    joiner.AskToJoin(taro);
    taro.Question().Activate();
    taro.PressRemoteKey(REMOTE_KEY_TALK);
    ASSERT_TRUE(taro.Talk().Shows("保留中です。"));
    EXPECT_TRUE(taro.Question().IsShowing(joiner.Address()));
    taro.PressRemoteKey(REMOTE_KEY_TALK);
    ASSERT_TRUE(taro.Talk().Shows("通話中です。"));

    taro.Question().Click("はい");
    EXPECT_TRUE(joiner.Hears(KIND_ENQ, CMD_MT_TALK));
}

TEST_F(Joiner, QuestionLeavesTheKeyboardInTheChatWindow) {
    taro.Talk().Click("チャット");
    const CWindow chat = taro.Window(HANAKO.name);
    chat.Click("メッセージ");
    chat.Type("abc");
    CScriptedUser joiner(site.Gateway(), "intruder");
    joiner.AskToJoin(taro);
    ASSERT_TRUE(taro.Question().Appears());
    taro.Desktop().Type("def");
    EXPECT_TRUE(chat.Has([](const Control& control) { return control.text == "abcdef"; }));
    EXPECT_EQ(taro.Desktop().Screen().ActiveWindow(), chat.Find()->id);
    EXPECT_TRUE(taro.Question().IsShown());
}

TEST_F(Joiner, TenAtOnceMakeOneQuestionAndOneTurnedAwayIsRefusedAtOnce) {
    std::vector<std::unique_ptr<CScriptedUser>> joiners;
    joiners.reserve(10);
    for (int joiner = 0; joiner < 10; ++joiner) {
        joiners.push_back(std::make_unique<CScriptedUser>(site.Gateway(), Format("joiner%d", joiner)));
    }
    for (const ControlCommand step : {CMD_MT_NEGOTIATION, CMD_MT_SET, CMD_MT_CALL, CMD_MT_RING}) {
        for (const auto& joiner : joiners) joiner->SendJoinStep(taro, step);
        for (const auto& joiner : joiners) ASSERT_TRUE(joiner->Hears(KIND_ACK, step));
    }
    ASSERT_TRUE(taro.Question().Appears());
    const auto asked =
        std::ranges::find_if(joiners, [&](const auto& joiner) { return taro.Question().IsShowing(joiner->Address()); });
    ASSERT_NE(asked, joiners.end());
    for (const auto& joiner : joiners) {
        if (joiner != *asked) {
            EXPECT_TRUE(joiner->Hears(KIND_ENQ, CMD_MT_END));
        }
    }
    EXPECT_EQ(OpenQuestions(), 1);

    taro.Question().Click("いいえ");
    ASSERT_TRUE((*asked)->Hears(KIND_ENQ, CMD_MT_END));
    taro.Dismiss(TURNED_AWAY);
    (*asked)->SendJoinStep(taro, CMD_MT_NEGOTIATION);
    EXPECT_TRUE((*asked)->Hears(KIND_NAK, CMD_MT_NEGOTIATION));
    EXPECT_EQ(OpenQuestions(), 0);
}

TEST_F(Joiner, QuestionSaysHowLongItWaitsAndLeavesANoticeWhenItLapses) {
    CScriptedUser joiner(site.Gateway(), "latecomer");
    joiner.AskToJoin(taro);
    EXPECT_TRUE(taro.Question().Shows("20秒"));
    EXPECT_TRUE(joiner.Hears(KIND_ENQ, CMD_MT_END));
    EXPECT_TRUE(taro.Message().Shows("お答えがなかったため、" + joiner.Address() + std::string(TURNED_AWAY)));
    EXPECT_EQ(joiner.Count(KIND_ENQ, CMD_MT_TALK), 0);
}

// Its Talk request has the time of any other step, whatever takes the connection meanwhile, and the end button ends
// the talk that the user sees.
TEST_F(Joiner, JoinerThatNeverAnswersOurTalkIsGoneWithoutAWord) {
    CScriptedUser joiner(site.Gateway(), "mute");
    joiner.AskToJoin(taro);
    taro.Question().Click("はい");
    ASSERT_TRUE(joiner.Hears(KIND_ENQ, CMD_MT_TALK));
    taro.Talk().Click("チャット");
    const CWindow chat = taro.Window(HANAKO.name);
    chat.Fill("メッセージ", "どうぞ");
    chat.Click("送信する");

    EXPECT_TRUE(joiner.Hears(KIND_ENQ, CMD_MT_END));
    EXPECT_TRUE(hanako.Window(TARO.name).Shows("どうぞ"));
    EXPECT_FALSE(taro.Message().IsShown());
    taro.HangUp();
    EXPECT_TRUE(taro.ReturnsToIdle() && hanako.ReturnsToIdle());
}

}  // namespace
}  // namespace mirvale::test

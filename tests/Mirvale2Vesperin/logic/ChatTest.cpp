// The chat windows and the channel behind them.
#include "tests/Mirvale2Vesperin/logic/Office.h"

namespace mirvale::test {
namespace {

struct Chat : Office {
    static bool Say(const CPhone& from, const CPhone& to, Text text) {
        // The result is what OnChatSend says at once, false meaning that the text was refused.
        // Settle() then lets what was sent arrive.
        const bool sent = from.Logic().OnChatSend(to.address, text);
        Settle();
        return sent;
    }

    // Over the control connection, which carries a text of any length from any sender that a gateway names.
    void Write(Text sender, Text text) {
        stranger.Send(taro, CRecordBuilder(KIND_ENQ, CMD_CHAT).String(sender).String(taro.address).String(text));
    }

    const CChatWindow* WindowOf(const CPhone& phone, Text partner) const {
        // Null when there is no window for this address; the tests in which a window must be
        // missing rely on it.
        const auto found = std::ranges::find(phone.dialogs.chats, partner,
                                             [](const CChatWindow* window) { return window->parties.partnerAddress; });
        return found == phone.dialogs.chats.end() ? nullptr : *found;
    }

    CChatWindow& OpenAtTaro(Text caption) {
        taro.Choose(caption);
        taro.Press(IDC_MENU_CHAT);
        // The first window in the list, which is the one just opened as long as no other chat was
        // open before.
        return *taro.dialogs.chats.at(0);
    }
};

TEST_F(Chat, EachTextArrivesOnceInOneWindowForEachPartner) {
    const CChatWindow& atTaro = OpenAtTaro(hanako.name);
    const std::string longText(5000, 'a');
    EXPECT_TRUE(Say(taro, hanako, "こんにちは\r\n<b>元気？</b>"));
    ASSERT_EQ(hanako.dialogs.chats.size(), 1U);
    CChatWindow& atHanako = *hanako.dialogs.chats[0];
    // Stands for a closed window; the next text has to show it again.
    atHanako.shown = false;
    EXPECT_TRUE(Say(hanako, taro, "はい"));
    EXPECT_TRUE(Say(taro, hanako, longText));
    // Long enough for resends, which must not put a text into the window twice.
    Pass(20s);

    EXPECT_THAT(atTaro.texts, ElementsAre("はい"));
    EXPECT_THAT(atHanako.texts, ElementsAre("こんにちは\r\n<b>元気？</b>", longText));
    EXPECT_EQ(atHanako.parties.partnerName, "太郎");
    EXPECT_TRUE(atHanako.shown && atHanako.maySend && atTaro.maySend);
    EXPECT_THAT(taro.dialogs.errors, IsEmpty());
}

TEST_F(Chat, GoesOnAfterEitherSideHasLoggedInAgain) {
    const CChatWindow& atTaro = OpenAtTaro(hanako.name);
    Say(taro, hanako, "一");
    hanako.Exit();
    EXPECT_FALSE(atTaro.partnerOnline);
    EXPECT_FALSE(Say(taro, hanako, "届かない"));
    // The window that held 一 went with the exit, so the one checked below holds just 二.
    hanako.Start();
    EXPECT_TRUE(atTaro.partnerOnline);
    Say(taro, hanako, "二");
    Pass(10s);

    gateway.Cut(taro.address);
    Settle();
    EXPECT_FALSE(atTaro.partnerOnline);
    EXPECT_FALSE(Say(taro, hanako, "届かない"));
    // The phone logs in again by itself within this time, after which 三 gets through.
    Pass(30s);
    Say(hanako, taro, "三");
    Pass(10s);
    EXPECT_THAT(hanako.dialogs.chats.at(0)->texts, ElementsAre("二"));
    EXPECT_THAT(atTaro.texts, ElementsAre("三"));
    EXPECT_THAT(taro.dialogs.errors, ElementsAre("宛先ユーザがオフラインのため、送信できませんでした。",
                                                 "サーバとの接続が切断されているため、送信できませんでした。"));
}

TEST_F(Chat, TextThatNobodyAnswersGivesTheSendButtonBack) {
    const CChatWindow& window = OpenAtTaro(hanako.name);
    // Off the network without a logout, so she still counts as online: the text is sent and the
    // error comes after the wait, not at once.
    gateway.unplugged = {hanako.address};
    Say(taro, hanako, "もしもし");
    EXPECT_FALSE(window.maySend);
    Pass(5s);
    EXPECT_TRUE(window.maySend);
    EXPECT_THAT(taro.dialogs.errors,
                ElementsAre("チャットメッセージ送信に失敗しました。\n宛先がオフラインの可能性があります。"));

    // Nor does a lost gateway, which takes the text's wait with it.
    Say(taro, hanako, "もう一度");
    EXPECT_FALSE(window.maySend);
    gateway.Cut(taro.address);
    Settle();
    EXPECT_TRUE(window.maySend);
}

TEST_F(Chat, LostAddressAnswerIsAskedForAgainAndThenGivenUp) {
    const CChatWindow& window = OpenAtTaro(hanako.name);
    gateway.answersDiscovery = false;
    Say(taro, hanako, "届かない");
    Pass(15s);
    EXPECT_TRUE(window.maySend);
    EXPECT_EQ(taro.dialogs.errors.size(), 1U);

    Say(taro, hanako, "届く");
    gateway.answersDiscovery = true;
    // The first request went unanswered; a repeated one is answered within these seconds and the
    // waiting text goes out. The text that was given up above is not sent along.
    Pass(4s);
    ASSERT_EQ(hanako.dialogs.chats.size(), 1U);
    EXPECT_THAT(hanako.dialogs.chats[0]->texts, ElementsAre("届く"));
}

TEST_F(Chat, FloodingSenderIsHeldToAPaceThatAPartnerTypingFastNeverReaches) {
    // No time passes between these texts, so the 16 that arrive are what one sender may send at a
    // stretch.
    for (int text = 0; text < 200; ++text) Write(stranger.address, std::string(8000, 'x'));
    const CChatWindow* flooded = WindowOf(taro, stranger.address);
    ASSERT_NE(flooded, nullptr);
    EXPECT_EQ(flooded->texts.size(), 16U);

    // Each of her texts waits for its acknowledgement, as the chat window makes her.
    OpenAtTaro(hanako.name);
    for (int text = 0; text < 60; ++text) {
        // Half the size of a full text every half second, so she stays within the pace. The
        // stranger's flood in between must not use up her share.
        Say(hanako, taro, std::to_string(text) + std::string(4000, 'y'));
        Write(stranger.address, std::string(8000, 'x'));
        Pass(500ms);
    }
    EXPECT_EQ(WindowOf(taro, hanako.address)->texts.size(), 60U);
    EXPECT_THAT(hanako.dialogs.errors, IsEmpty());
    // Thirty seconds of the steady pace, two full texts a second.
    EXPECT_LE(flooded->texts.size(), 16U + 60U);
}

TEST_F(Chat, ShortTextsAreHeldToACountOfTheirOwn) {
    for (int text = 0; text < 100; ++text) Write(stranger.address, "x");
    const CChatWindow* flooded = WindowOf(taro, stranger.address);
    ASSERT_NE(flooded, nullptr);
    // One byte each, so the limit met here is a count: 30 at once, where the long texts above stop
    // at 16.
    EXPECT_EQ(flooded->texts.size(), 30U);

    Pass(1s);
    for (int text = 0; text < 100; ++text) Write(stranger.address, "x");
    EXPECT_EQ(flooded->texts.size(), 32U) << "two texts a second";
}

TEST_F(Chat, TextBeyondThePaceIsAcknowledgedOnlyWhenItsResendFits) {
    // Sixteen texts fit. The last, number 16, is dropped without an acknowledgement, so 花子's phone
    // sends it again, and it is taken before she sees an error.
    for (int text = 0; text < 17; ++text) Say(hanako, taro, std::to_string(text) + std::string(8000, 'y'));
    EXPECT_EQ(WindowOf(taro, hanako.address)->texts.size(), 16U);
    EXPECT_EQ(gateway.Count(taro.address, hanako.address, KIND_ACK, CMD_UDP_CHAT_CONTROL_DATA), 16);

    Pass(5s);
    EXPECT_EQ(WindowOf(taro, hanako.address)->texts.size(), 17U);
    EXPECT_EQ(WindowOf(taro, hanako.address)->texts.back(), "16" + std::string(8000, 'y'));
    EXPECT_THAT(hanako.dialogs.errors, IsEmpty());
}

TEST_F(Chat, InventedSendersOpenNoMoreThanTheirShareOfWindows) {
    for (int sender = 0; sender < 100; ++sender) Write(Format("u%03d@invented.example", sender), "こんにちは");
    EXPECT_EQ(taro.dialogs.chats.size(), CChat::MAX_UNASKED_WINDOWS);

    // Somebody in the phone book or in the call still gets a window, and those that are open go on.
    CStranger visitor(gateway, {"visitor", "客"});
    // A visitor in the call and 次郎 in the phone book are outside the limit, which explains the + 2
    // below; u000 writes into the window it already has.
    visitor.TalkWith(taro);
    Write(visitor.address, "聞こえますか");
    Write(jiro.address, "僕です");
    Write("u000@invented.example", "また");
    Write("u100@invented.example", "まだ");
    EXPECT_EQ(WindowOf(taro, jiro.address)->texts, Texts{"僕です"});
    EXPECT_EQ(WindowOf(taro, visitor.address)->texts, Texts{"聞こえますか"});
    EXPECT_EQ(WindowOf(taro, "u000@invented.example")->texts, (Texts{"こんにちは", "また"}));
    EXPECT_EQ(taro.dialogs.chats.size(), CChat::MAX_UNASKED_WINDOWS + 2);
    EXPECT_EQ(WindowOf(taro, "u100@invented.example"), nullptr);
}

// A closed window gives way to a new writer, the one whose writer has been quiet longest first; one that the user may
// be reading or typing in never does.
TEST_F(Chat, NewWriterTakesThePlaceOfTheQuietestClosedWindow) {
    const auto writer = [](int number) { return Format("u%03d@invented.example", number); };
    for (int sender = 0; sender < static_cast<int>(CChat::MAX_UNASKED_WINDOWS); ++sender) {
        Write(writer(sender), "こんにちは");
        // Gives every window its own time of last writing, so that which one is quietest is
        // certain.
        Pass(1s);
    }
    Write(writer(100), "まだ");
    EXPECT_EQ(WindowOf(taro, writer(100)), nullptr);

    // Closed are 3, 1 and 2, but 2 writes again and so is no longer up for replacement. Writer 100
    // then takes the place of 1, the quietest, 101 takes that of 3, and 102 finds no place left.
    // The order of closing does not count.
    for (const int closed : {3, 1, 2}) const_cast<CChatWindow*>(WindowOf(taro, writer(closed)))->shown = false;
    Write(writer(2), "また");
    for (const int sender : {100, 101, 102}) Write(writer(sender), "はじめまして");
    EXPECT_EQ(taro.dialogs.chats.size(), CChat::MAX_UNASKED_WINDOWS);
    EXPECT_EQ(WindowOf(taro, writer(1)), nullptr);
    EXPECT_EQ(WindowOf(taro, writer(3)), nullptr);
    EXPECT_EQ(WindowOf(taro, writer(100))->texts, Texts{"はじめまして"});
    EXPECT_EQ(WindowOf(taro, writer(101))->texts, Texts{"はじめまして"});
    EXPECT_EQ(WindowOf(taro, writer(2))->texts, (Texts{"こんにちは", "また"}));
    EXPECT_EQ(WindowOf(taro, writer(102)), nullptr);
}

TEST_F(Chat, TextLongerThanAWindowSendsKeepsItsWholeLines) {
    // A line has 2002 bytes. Four make 8008 and fit; a fifth would make 10010 and is dropped
    // whole. In the second text あ does not fit behind 8191 bytes and is left out, not cut in two.
    const std::string line = std::string(2000, 'z') + "\r\n";
    Write(stranger.address, line + line + line + line + line);
    Write(stranger.address, std::string(8191, 'z') + "あ");
    EXPECT_EQ(WindowOf(taro, stranger.address)->texts, (Texts{line + line + line + line, std::string(8191, 'z')}));
}

TEST_F(Chat, ButtonNeedsOnePartnerThatCanChat) {
    // Three presses, three reasons: nobody chosen, a group, and a terminal of type 50.
    taro.Press(IDC_MENU_CHAT);
    taro.Choose(GROUP_NAME, IDC_MENU_EX_BOOK);
    taro.Press(IDC_MENU_CHAT);
    stranger.terminalType = 50;
    stranger.Greet(taro);
    taro.Choose(STRANGER.name);
    taro.Press(IDC_MENU_CHAT);
    EXPECT_THAT(taro.dialogs.errors,
                ElementsAre("チャットを行うユーザを選んでください。", "代表番号へのチャットはできません。",
                            "宛先ユーザが、チャットに対応していません。"));

    Connect(hanako, taro);
    // During a call the chat goes to its partner, not to the stranger who was chosen on the page
    // before.
    taro.Logic().OpenChatDialog();
    ASSERT_EQ(taro.dialogs.chats.size(), 1U);
    EXPECT_EQ(taro.dialogs.chats[0]->parties.partnerAddress, hanako.address);
}

}  // namespace
}  // namespace mirvale::test

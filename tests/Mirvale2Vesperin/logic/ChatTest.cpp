// The chat windows and the channel behind them.
#include "tests/Mirvale2Vesperin/logic/Office.h"

namespace mirvale::test {
namespace {

struct Chat : Office {
    static bool Say(const CPhone& from, const CPhone& to, Text text) {
        const bool sent = from.Logic().OnChatSend(to.address, text);
        Settle();
        return sent;
    }

    CChatWindow& OpenAtTaro(Text caption) {
        taro.Choose(caption);
        taro.Press(IDC_MENU_CHAT);
        return *taro.dialogs.chats.at(0);
    }
};

TEST_F(Chat, EachTextArrivesOnceInOneWindowForEachPartner) {
    const CChatWindow& atTaro = OpenAtTaro(hanako.name);
    const std::string longText(5000, 'a');
    EXPECT_TRUE(Say(taro, hanako, "こんにちは\r\n<b>元気？</b>"));
    ASSERT_EQ(hanako.dialogs.chats.size(), 1U);
    CChatWindow& atHanako = *hanako.dialogs.chats[0];
    atHanako.shown = false;
    EXPECT_TRUE(Say(hanako, taro, "はい"));
    EXPECT_TRUE(Say(taro, hanako, longText));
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
    hanako.Start();
    EXPECT_TRUE(atTaro.partnerOnline);
    Say(taro, hanako, "二");
    Pass(10s);

    gateway.Cut(taro.address);
    Settle();
    EXPECT_FALSE(atTaro.partnerOnline);
    EXPECT_FALSE(Say(taro, hanako, "届かない"));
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
    gateway.unplugged = {hanako.address};
    Say(taro, hanako, "もしもし");
    EXPECT_FALSE(window.maySend);
    Pass(5s);
    EXPECT_TRUE(window.maySend);
    EXPECT_THAT(taro.dialogs.errors,
                ElementsAre("チャットメッセージ送信に失敗しました。\n宛先がオフラインの可能性があります。"));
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
    Pass(4s);
    ASSERT_EQ(hanako.dialogs.chats.size(), 1U);
    EXPECT_THAT(hanako.dialogs.chats[0]->texts, ElementsAre("届く"));
}

TEST_F(Chat, ButtonNeedsOnePartnerThatCanChat) {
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
    taro.Logic().OpenChatDialog();
    ASSERT_EQ(taro.dialogs.chats.size(), 1U);
    EXPECT_EQ(taro.dialogs.chats[0]->parties.partnerAddress, hanako.address);
}

}  // namespace
}  // namespace mirvale::test

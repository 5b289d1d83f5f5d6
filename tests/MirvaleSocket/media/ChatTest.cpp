// Chat between two engines, set up through the real gateway.
#include "tests/MirvaleSocket/media/MediaFixture.h"

namespace mirvale::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct Chat : TwoMediaPhones {
    // Sends one text and returns when its acknowledgement has arrived, which fixes the order of
    // texts in a test. The counter is read before sending, as the answer could otherwise be
    // counted too early. A failed ASSERT leaves just this function, not the test that called it.
    static void Say(CMediaPhone& from, const CMediaPhone& to, Text text) {
        const int before = from.textsAcknowledged;
        ASSERT_TRUE(from.phone.SendUDPChatControlENQ(to.address, text, from.via));
        ASSERT_TRUE(Eventually([&] { return from.textsAcknowledged > before; }));
    }
};

TEST_F(Chat, TheLongestTextArrivesWholeAndTheChannelThenServesBothWays) {
    std::string longest;
    // Each character takes 3 bytes in UTF-8, so the text has 4 * 3 * 1024 = 12288 bytes.
    for (int i = 0; i < 1024; ++i) longest += "春夏秋冬";
    Say(taro, hanako, longest);
    // Every cut now falls inside a character.
    const std::string shifted = "x" + longest.substr(3);
    Say(hanako, taro, shifted);

    EXPECT_TRUE(hanako.texts == std::vector{longest});
    EXPECT_TRUE(taro.texts == std::vector{shifted});
    // One byte above the longest text is refused at the sender.
    EXPECT_FALSE(taro.phone.SendUDPChatControlENQ(hanako.address, longest + "x", taro.via));
    // A minute without a time-out shows that the acknowledgements ended the watch on both earlier
    // texts of this phone's channel.
    taro.clock.Advance(1min);
    EXPECT_THAT(taro.timeouts, IsEmpty());
}

TEST_F(Chat, AnAcknowledgedTextIsNotDeliveredAgainByALaterSetUp) {
    Say(taro, hanako, "once");
    // Losing her side makes Hanako set up the channel anew, and that is the moment when Taro's
    // engine would send a text it still held as pending.
    hanako.phone.DeleteChat(taro.address);
    Say(hanako, taro, "new channel");
    Say(taro, hanako, "and then");
    EXPECT_THAT(hanako.texts, ElementsAre("once", "and then"));
}

TEST_F(Chat, AnUnacknowledgedTextIsSentThreeMoreTimesAndThenGivenUp) {
    hanako.acknowledgesTexts = false;
    // The text holds a format directive, so the log check below also proves that it is printed as
    // it stands.
    ASSERT_TRUE(taro.phone.SendUDPChatControlENQ(hanako.address, "100%s", taro.via));
    // Each round spans 3 seconds: after 2 there is no resend yet, and the third brings it. In
    // round 1 the log has no RETRY, in round 4 it has three.
    for (std::size_t sendings = 1; sendings <= 4; ++sendings) {
        ASSERT_TRUE(Eventually([&] { return hanako.texts.size() == sendings; }));
        taro.clock.Advance(2s);
        EXPECT_EQ(TimesLogged("RETRY"), sendings - 1);
        EXPECT_THAT(taro.timeouts, IsEmpty());
        taro.clock.Advance(1s);
    }
    EXPECT_EQ(TimesLogged("チャット送信RETRY(3) [100%s]"), 1);
    taro.clock.Advance(1min);
    EXPECT_THAT(taro.timeouts, ElementsAre(WM_TEL_CHAT_TIMEOUT));
    // Giving up a text costs the text alone; the channel is not reported as closed.
    EXPECT_THAT(taro.closed, IsEmpty());

    // Taro has been told that it failed, so a new channel does not bring it out again.
    hanako.acknowledgesTexts = true;
    hanako.texts.clear();
    hanako.phone.DeleteChat(taro.address);
    Say(hanako, taro, "new channel");
    Say(taro, hanako, "and then");
    EXPECT_THAT(hanako.texts, ElementsAre("and then"));
}

TEST_F(Chat, AResendThatCannotAskForTheChannelFailsAtOnce) {
    hanako.acknowledgesTexts = false;
    ASSERT_TRUE(taro.phone.SendUDPChatControlENQ(hanako.address, "hello", taro.via));
    ASSERT_TRUE(Eventually([&] { return !hanako.texts.empty(); }));
    // A resend goes through the control connection again. With that closed, the first one, due
    // after 3 seconds, must report the failure at once instead of using up the remaining tries.
    taro.phone.CloseControl(taro.via);
    taro.clock.Advance(3s);
    EXPECT_THAT(taro.timeouts, ElementsAre(WM_TEL_CHAT_TIMEOUT));
}

}  // namespace
}  // namespace mirvale::test

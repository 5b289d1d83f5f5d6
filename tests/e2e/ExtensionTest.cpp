// A second call while the first is on hold.
#include "tests/e2e/harness/SiteTest.h"

namespace mirvale::test {
namespace {

// The search text ends with a comma because ss prints entries such as "pid=123,fd=5". Without it,
// process 12 would be taken for process 123.
bool ListensOnTcp(CChildProcess& process) {
    CChildProcess listeners("ss", {"--listening", "--tcp", "--processes", "--numeric"});
    // A failed ss must not read as "does not listen", since the tests mostly expect false and
    // would then pass without having looked.
    if (listeners.ExitCode() != 0) throw std::runtime_error("ss: " + listeners.Output());
    return listeners.Output().find(Format("pid=%d,", process.Pid())) != std::string::npos;
}

// Hanako has called Taro, who has put her on hold to ask Jiro.
class Extension : public CSiteTest {
protected:
    void SetUp() override {
        taro.Profile().HandOutCommonBook({TARO, HANAKO, JIRO});
        site.StartPhones();
        hanako.Call(taro);
        taro.Talk().Click("保留");
        ASSERT_TRUE(hanako.Talk().Shows("保留中です。"));
    }

    void RingJiro() {
        taro.Talk().Click("電話帳へ");
        for (const Text button : {Text("電話(共通)"), CUserProfile::COMMON_FOLDER, JIRO.name, Text("内線")}) {
            taro.Main().Click(button);
        }
        taro.Question().Click("はい");
        ASSERT_TRUE(ringing.Shows(std::string(TARO.name) + "から内線呼出です。"));
    }

    bool AnyPhoneListens() {
        return std::ranges::any_of(site.Phones(), [](CPhone& phone) { return ListensOnTcp(phone.Process()); });
    }

    // Members are built in the order they stand here, so ringing has to come after jiro, from whom
    // it is made.
    CPhone& taro = site.AddPhone(TARO);
    CPhone& hanako = site.AddPhone(HANAKO);
    CPhone& jiro = site.AddPhone(JIRO);
    const CWindow ringing = jiro.Window("内線着信中");
};

TEST_F(Extension, TheHeldPartnerOverhearsNothingAndIsTakenBackAfterwards) {
    // The gateway does listen, which shows that the check can find a listener before the phones
    // are expected to have none.
    ASSERT_TRUE(ListensOnTcp(site.Gateway().Process()));
    RingJiro();
    EXPECT_FALSE(AnyPhoneListens());

    ringing.Click("内線");
    ASSERT_TRUE(InTouch(taro, jiro));
    // Hanako heard Taro before the hold. Forgetting that leaves only the time since, and the
    // second InTouch lets the other two talk on before her loudspeaker is examined.
    hanako.Loudspeaker().Forget();
    ASSERT_TRUE(InTouch(taro, jiro));
    EXPECT_FALSE(AnyPhoneListens());
    EXPECT_EQ(ToneTime(hanako.Loudspeaker().Heard(), TARO.hertz), 0ms);
    EXPECT_EQ(ToneTime(taro.Loudspeaker().Heard(), HANAKO.hertz), 0ms);
    EXPECT_TRUE(hanako.LosesSightOf(taro));
    EXPECT_TRUE(taro.LosesSightOf(hanako));

    taro.HangUp();
    // The end of the inner call does not take Hanako back. She stays on hold until the same button
    // is clicked again.
    ASSERT_TRUE(jiro.ReturnsToIdle() && taro.Talk().Shows("保留中です。"));
    taro.Talk().Click("保留");
    ASSERT_TRUE(InTouch(taro, hanako));
    EXPECT_TRUE(taro.Talk().Shows(HANAKO.name));
    EXPECT_FALSE(AnyPhoneListens());
}

TEST_F(Extension, ATransferLeavesTheOtherTwoTalking) {
    RingJiro();
    ringing.Click("内線");
    ASSERT_TRUE(InTouch(taro, jiro));

    taro.Talk().Click("転送");
    // Jiro is rung anew under Hanako's name and has to answer once more before the two are in
    // touch.
    ASSERT_TRUE(jiro.CallPopup().Shows(HANAKO.name));
    jiro.Answer();
    ASSERT_TRUE(InTouch(hanako, jiro));
    EXPECT_TRUE(hanako.Talk().Shows(JIRO.name));
    ASSERT_TRUE(taro.ReturnsToIdle());
    EXPECT_TRUE(taro.HearsNothing());
    EXPECT_FALSE(taro.Microphone().IsInUse() || AnyPhoneListens());
}

}  // namespace
}  // namespace mirvale::test

// Two phones in homes of their own, each behind a NAT router, and their gateway in between.
#include "tests/e2e/harness/Network.h"
#include "tests/e2e/harness/SiteTest.h"

namespace mirvale::test {
namespace {

// A drifting chequerboard: each picture differs from the one before and repeats itself downwards. At this contrast it
// takes about nine packets, so half of the pictures lose one.
constexpr const char* CHEQUERED_CAMERA =
    "videotestsrc pattern=checkers-8 horizontal-speed=1 ! videobalance contrast=0.4 saturation=0.3";
constexpr int CHEQUER_PERIOD = 16;
constexpr QRect PARTNER_PANE{24, 71, 320, 240};

// Equal bands are coded alike and come out the same to the bit, but for the outermost rows, which lack a neighbour.
bool IsWholeChequerboard(const QImage& picture) {
    const int rows = picture.height() - CHEQUER_PERIOD - 2;
    const auto from = [&](int top) { return picture.copy(0, top, picture.width(), rows); };
    return from(1) == from(1 + CHEQUER_PERIOD) && from(1) != from(1 + CHEQUER_PERIOD / 2);
}

class Network : public CSiteTest {
protected:
    void SetUp() override {
        if (!CNetworkHost::IsAllowed()) GTEST_SKIP() << "This user may not make network namespaces.";
        internet.emplace();
        internet->Server().Run([this] { site.Gateway().MoveTo(CInternet::SERVER_ADDRESS); });
    }

    const CHomeNetwork& StartAtHome(CPhone& phone) {
        const CHomeNetwork& home = internet->AddHome();
        home.Computer().Run([&] { phone.Start(); });
        return home;
    }

    std::optional<CInternet> internet;
};

TEST_F(Network, ACallCrossesTwoNatsAndBearsFivePercentLossWithoutATornPicture) {
    constexpr int PICTURES = 20;
    CPhone& taro = site.AddPhone(TARO);
    CPhone& hanako = site.AddPhone(HANAKO);
    hanako.SetVariable("MIRVALE_VIRTUAL_CAMERA", CHEQUERED_CAMERA);
    const CHomeNetwork& tarosHome = StartAtHome(taro);
    tarosHome.LoseOnePacketIn(20);
    StartAtHome(hanako).LoseOnePacketIn(20);

    taro.Call(hanako);
    ASSERT_TRUE(hanako.Sees(taro));
    const auto look = [&] { return taro.Talk().Screenshot().copy(PARTNER_PANE); };
    QImage picture;
    ASSERT_TRUE(Await([&] { return IsWholeChequerboard(picture = look()); }));

    const int lostBefore = tarosHome.LostPackets();
    for (int count = 0; count < PICTURES; ++count) {
        ASSERT_TRUE(Await([&, before = picture] { return (picture = look()) != before; }));
        ASSERT_TRUE(IsWholeChequerboard(picture));
    }
    EXPECT_GE(tarosHome.LostPackets() - lostBefore, PICTURES / 4);
    EXPECT_TRUE(taro.Hears(hanako) && hanako.Hears(taro));
}

TEST_F(Network, PhonesComeBackByThemselvesWhenTheGatewayHasCrashedDuringACall) {
    CPhone& taro = site.AddPhone(TARO);
    CPhone& hanako = site.AddPhone(HANAKO);
    StartAtHome(taro);
    StartAtHome(hanako);
    taro.Call(hanako);
    ASSERT_TRUE(InTouch(taro, hanako));

    site.Gateway().Kill();
    for (CPhone* phone : {&taro, &hanako}) {
        ASSERT_TRUE(phone->GoesOffline());
        phone->Dismiss("接続先がオフラインになりました。");
        ASSERT_TRUE(phone->ReturnsToIdle());
        EXPECT_FALSE(phone->Microphone().IsInUse());
    }

    internet->Server().Run([this] { site.Gateway().Restart(); });
    ASSERT_TRUE(taro.GoesOnline() && hanako.GoesOnline());
    hanako.Call(taro);
    EXPECT_TRUE(InTouch(taro, hanako));
}

}  // namespace
}  // namespace mirvale::test

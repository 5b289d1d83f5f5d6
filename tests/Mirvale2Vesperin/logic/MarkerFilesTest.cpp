// The running phone's half of the hand-off from a second instance.
#include "Mirvale2Vesperin/app/SingleInstance.h"
#include "shared/Paths.h"
#include "shared/Staging.h"
#include "tests/Mirvale2Vesperin/logic/Office.h"

namespace mirvale::test {
namespace {

struct MarkerFiles : Office {
    Path Marker(Text name) const { return taro.Folder() / name; }
};

TEST_F(MarkerFiles, StatusIsToldAtOnceButAnAddressWaitsForTheEndOfTheCall) {
    Connect(taro, hanako);
    PutFile(Marker("STSREQ"), "");
    PutFile(Marker("TALKADDR"), jiro.address + "\r\nsecond line");
    Pass(2s);
    EXPECT_EQ(FileContent(Marker("STSANS")), "8");
    EXPECT_FALSE(FileExists(Marker("STSREQ")));
    EXPECT_TRUE(IsAtRest(jiro));

    taro.Press(IDC_MENU_END);
    Pass(2s);
    EXPECT_FALSE(FileExists(Marker("TALKADDR")));
    jiro.Press(IDC_MENU_TALK);
    EXPECT_EQ(taro.talk.partner, "次郎");
    EXPECT_TRUE(IsAtRest(hanako));
}

TEST_F(MarkerFiles, EndRequestWaitsUntilNoChatWindowIsOpen) {
    stranger.Send(taro, KIND_ENQ, CMD_CHAT);
    taro.Press(IDC_MENU_CLOSE);
    PutFile(Marker("ENDAPP"), "END");
    Pass(4s);
    EXPECT_FALSE(taro.desktop.exiting);

    taro.dialogs.chats.at(0)->shown = false;
    Pass(2s);
    EXPECT_TRUE(taro.desktop.exiting);
    EXPECT_FALSE(FileExists(Marker("ENDAPP")));
    EXPECT_EQ(FileContent(Marker("BOOTAPP")), GetModulePath().string() + "\n-HIDE");
}

// A second start gives up on a phone that is in a call. That phone goes on once the call is over.
TEST_F(MarkerFiles, AFailedHandOffLeavesTheRunningPhoneRunning) {
    const std::optional<CNamedLock> running = CNamedLock::TryAcquire(PHONE_LOCK);
    ASSERT_TRUE(running);
    Connect(taro, hanako);
    CManualClock secondStart;
    const InstanceClaim claim = ClaimInstance(secondStart, taro.Folder(), "");
    EXPECT_FALSE(claim.lock || claim.handedOver);

    taro.Press(IDC_MENU_END);
    Pass(4s);
    EXPECT_FALSE(taro.desktop.exiting);
    EXPECT_TRUE(taro.IsOnline());
}

// The start that asked for the end takes the phone's place and makes the call.
TEST_F(MarkerFiles, AnEndRequestLeavesTheCallThatWaitsWithIt) {
    PutFile(Marker("TALKADDR"), hanako.address);
    PutFile(Marker("ENDAPP"), "END");
    Pass(2s);
    EXPECT_TRUE(taro.desktop.exiting);
    EXPECT_EQ(FileContent(Marker("TALKADDR")), hanako.address);
    EXPECT_TRUE(IsAtRest(hanako));
}

// The very first start opens the settings instead of logging in; once they are saved the phone is like any other.
TEST_F(MarkerFiles, AreReadFromTheFirstSettingsOnInTheFirstRun) {
    taro.Exit();
    SetBootCount(0);
    taro.Start();
    ASSERT_TRUE(taro.IsOnline());
    EXPECT_EQ(taro.talk.caption, "Mirvale - 太郎");

    PutFile(Marker("STSREQ"), "");
    PutFile(Marker("TALKADDR"), hanako.address);
    Pass(2s);
    EXPECT_EQ(FileContent(Marker("STSANS")), "0");
    EXPECT_EQ(hanako.State(), CALL_STATE_RINGING);
}

TEST_F(MarkerFiles, AddressFromTheCommandLineWaitsForTheLogin) {
    gateway.unplugged = {taro.address};
    taro.Start();
    taro.Logic().CallAddress(hanako.address);
    Settle();
    EXPECT_THAT(taro.devices.played, IsEmpty());

    gateway.unplugged = {};
    stranger.Send(taro, CRecordBuilder(KIND_ACK, CMD_CONNECT).String(gateway.Host()));
    EXPECT_EQ(gateway.Count(taro.address, hanako.address, KIND_ENQ, CMD_NEGOTIATION), 1);
}

}  // namespace
}  // namespace mirvale::test

// From an empty profile to a first call, with nothing but the mouse and the keyboard.
#include "tests/e2e/harness/Network.h"
#include "tests/e2e/harness/SiteTest.h"

namespace mirvale::test {
namespace {

// Neither phone is listed, so Hanako has to be found by a search before she can be called. The
// windows are named here once and used whenever they are on the screen.
class NewUser : public CSiteTest {
protected:
    // Only the account at the gateway is left of him.
    NewUser() {
        // The body of the constructor runs after the members below are initialised, so Taro's
        // profile already exists and can be emptied.
        for (const char* folder : {".config", ".local", "Documents"}) remove_all(taro.Profile().Home() / folder);
    }

    void EnterAccount(Text password) {
        settings.Fill("名前", TARO.name);
        // This goes wherever the keyboard focus is, so it relies on Fill having left it in the
        // name field. Each tab moves on by one field.
        settings.Type("\ttaro\thome\t" + std::string(password));
    }

    // A list jumps to the entry whose first letter is typed.
    void ChooseDevices() {
        // The keys form one chain: a shortcut leads to the first list, and each Tab to the next.
        // An additional field between them would send the letters to the wrong list.
        for (const Text keys : {"alt+o", "t", "Tab", "t", "Tab", "v", "Tab", "t", "Down"}) settings.Press(keys);
    }

    void OpenGatewayDialog() {
        settings.Click("ゲートウェイを使用する");
        settings.Click("ゲートウェイ設定");
    }

    void FindAddAndCallHanako() {
        // A failed ASSERT in here leaves only this helper. A test that goes on afterwards has to
        // wrap the call in ASSERT_NO_FATAL_FAILURE.
        taro.Main().Click("検索");
        const CWindow search = taro.Window("ユーザの検索と追加");
        search.Fill("アドレスまたは名前", "花子");
        search.Press("Return");
        ASSERT_TRUE(search.Shows("1件のユーザが見つかりました。"));
        search.Click(HANAKO.name);
        search.Click("選択されているユーザを追加する");
        ASSERT_TRUE(search.Vanishes());

        taro.Call(hanako);
        EXPECT_TRUE(InTouch(taro, hanako));
    }

    CPhone& taro = site.AddPhone(TARO, {}, CSite::Listed::No);
    CPhone& hanako = site.AddPhone(HANAKO, {}, CSite::Listed::No);
    const CWindow settings = taro.Window("設定");
    const CWindow gateway = taro.Window("ゲートウェイ設定");
    const CWindow message = taro.Window("メッセージ");
};

TEST_F(NewUser, TypesTheGatewayCorrectsHisPasswordAndCalls) {
    hanako.Launch();
    taro.Launch();
    EnterAccount("mistyped");
    ChooseDevices();
    OpenGatewayDialog();
    gateway.Type(site.Gateway().Host() + '\t' + std::to_string(CTestGateway::PORT));
    gateway.Press("Return");
    ASSERT_TRUE(gateway.Vanishes());
    settings.Click("設定");

    ASSERT_TRUE(message.Shows("ログインに失敗しました。"));
    message.Press("Return");
    taro.Main().Click("設定");
    settings.Press("alt+p");
    // Only the password is typed again, so the login and the call also show that the account, the
    // gateway and the devices of the first attempt were kept.
    settings.Type(CTestGateway::PASSWORD);
    settings.Press("Return");
    ASSERT_TRUE(settings.Vanishes() && taro.GoesOnline() && hanako.GoesOnline());
    ASSERT_NO_FATAL_FAILURE(FindAddAndCallHanako());

    // The next start asks nothing, and knows her.
    ASSERT_EQ(taro.Stop(), "");
    taro.Start();
    EXPECT_TRUE(taro.ListsAsOnline(hanako));
    EXPECT_FALSE(settings.IsShown());
}

TEST_F(NewUser, FindsTheGatewayOnTheLanAndCalls) {
    if (!CNetworkHost::IsAllowed()) GTEST_SKIP() << "This user may not make network namespaces.";
    const std::string address = "192.168.50.1";
    const CNetworkHost server;
    const CNetworkHost computer;
    server.Connect("eth0", computer, "eth0");
    server.Shell("ip address add " + address + "/24 dev eth0");
    computer.Shell("ip address add 192.168.50.2/24 dev eth0; ip route add default via " + address);

    computer.Run([this] { taro.Launch(); });
    EnterAccount(CTestGateway::PASSWORD);
    ChooseDevices();
    OpenGatewayDialog();
    // The gateway is not in this network yet, so the first search has to fail. That the second one
    // succeeds is then due to the move alone.
    gateway.Click("自動取得");
    ASSERT_TRUE(message.Shows("ゲートウェイ設定の自動取得に失敗しました。"));
    message.Click("閉じる");

    // Only a gateway that listens at every address hears a broadcast.
    server.Run([this] { site.Gateway().MoveTo("0.0.0.0"); });
    // Hanako does not go through the dialog, so her gateway is written to her data folder, as host
    // and port, before her phone starts.
    PutFile(hanako.Profile().DataFolder() / "MirvaleGateway.lst",
            Format("%s,%d\r\n", address.c_str(), CTestGateway::PORT));
    computer.Run([this] { hanako.Launch(); });
    gateway.Click("自動取得");
    ASSERT_TRUE(gateway.Shows(address));
    gateway.Press("Return");
    ASSERT_TRUE(gateway.Vanishes());
    settings.Click("設定");
    ASSERT_TRUE(settings.Vanishes() && taro.GoesOnline() && hanako.GoesOnline());
    FindAddAndCallHanako();
}

}  // namespace
}  // namespace mirvale::test

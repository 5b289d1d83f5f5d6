// From an empty profile to a first call, with nothing but the mouse and the keyboard.
#include "tests/e2e/harness/SiteTest.h"
#include "tests/support/ProgramFolder.h"

namespace mirvale::test {
namespace {

// A network that reaches nobody, so that a broadcast stays among the programs started in it. The displays remain
// outside: an X server in there would not see which numbers are taken.
class CPrivateLan {
public:
    static constexpr const char* HOST = "192.168.50.2";

    // Empty once it stands; otherwise what this machine has against it.
    std::string Refusal() {
        Require("the network", [this] { return m_keeper.Output().ends_with("ready\n") || !m_keeper.IsRunning(); });
        return m_keeper.IsRunning() ? "" : "no network namespace can be made here: " + m_keeper.Output();
    }

    std::vector<std::string> Launcher() const {
        return {"nsenter", "--target", std::to_string(m_keeper.Pid()), "--user", "--net", "--preserve-credentials"};
    }

    CChildProcess Start(const std::vector<std::string>& command) const {
        std::vector<std::string> words = Launcher();
        words.insert(words.end(), command.begin(), command.end());
        return {words.front(), {words.begin() + 1, words.end()}};
    }

private:
    static constexpr const char* SET_UP =
        "ip link set lo up; ip address add $0/24 dev lo; ip route add default dev lo src $0; echo ready; exec cat";

    CChildProcess m_keeper{"unshare", {"--map-current-user", "--keep-caps", "--net", "sh", "-ec", SET_UP, HOST}};
};

class NewUser : public CSiteTest {
protected:
    // Only the account at the gateway is left of him.
    NewUser() {
        for (const char* folder : {".config", ".local", "Documents"}) remove_all(taro.Profile().Home() / folder);
    }

    void EnterAccount(Text password) {
        settings.Fill("名前", TARO.name);
        settings.Type("\ttaro\thome\t" + std::string(password));
    }

    // A list jumps to the entry whose first letter is typed.
    void ChooseDevices() {
        for (const Text keys : {"alt+o", "t", "Tab", "t", "Tab", "v", "Tab", "t", "Down"}) settings.Press(keys);
    }

    void OpenGatewayDialog() {
        settings.Click("ゲートウェイを使用する");
        settings.Click("ゲートウェイ設定");
    }

    void FindAddAndCallHanako() {
        taro.Main().Click("検索");
        const CWindow search = taro.Window("ユーザの検索と追加");
        search.Fill("アドレスまたは名前", "花子");
        search.Press("Return");
        ASSERT_TRUE(search.Shows("1件のユーザが見つかりました。"));
        search.Click(HANAKO.name, Mouse::Double);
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
    CPrivateLan lan;
    if (const std::string refusal = lan.Refusal(); !refusal.empty()) GTEST_SKIP() << refusal;
    taro.SetLauncher(lan.Launcher());
    hanako.SetLauncher(lan.Launcher());
    PutFile(hanako.Profile().DataFolder() / "MirvaleGateway.lst", Format("%s,%d\r\n", lan.HOST, CTestGateway::PORT));

    taro.Launch();
    EnterAccount(CTestGateway::PASSWORD);
    ChooseDevices();
    OpenGatewayDialog();
    gateway.Click("自動取得");
    ASSERT_TRUE(message.Shows("ゲートウェイ設定の自動取得に失敗しました。"));
    message.Click("閉じる");

    CChildProcess server = lan.Start({ProgramFolder() / "MirvaleGateway", "--accounts", site.Gateway().AccountsPath()});
    Require("the gateway", [&] { return server.Output().find("listening on") != std::string::npos; });
    hanako.Launch();
    gateway.Click("自動取得");
    ASSERT_TRUE(gateway.Shows(lan.HOST));
    gateway.Press("Return");
    ASSERT_TRUE(gateway.Vanishes());
    settings.Click("設定");
    ASSERT_TRUE(settings.Vanishes() && taro.GoesOnline() && hanako.GoesOnline());
    FindAddAndCallHanako();
}

}  // namespace
}  // namespace mirvale::test

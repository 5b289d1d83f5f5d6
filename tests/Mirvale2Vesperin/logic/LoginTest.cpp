// Logging in, staying logged in, the gateway list and presence.
#include "Mirvale2Vesperin/mainwindow/session/GatewayList.h"
#include "shared/Paths.h"
#include "tests/Mirvale2Vesperin/logic/Office.h"
#include "tests/support/TestGateway.h"
#include "tests/support/TestWebServer.h"

namespace mirvale::test {
namespace {

using Presence = PageButton::Presence;

// Reading through CNameService shows the list as a phone would load it and not as raw file
// content.
Texts GatewayLines() {
    Texts lines;
    CNameService::LoadGatewayListOriginal(lines);
    return lines;
}

// Helpers to count logins, build records that name the gateway as their sender, and read what one
// phone shows of another. Office brings the gateway, taro, hanako, jiro and the stranger.
struct Login : Office {
    int Logins(const CPhone& phone) const {
        // This counts since the start of the test, so a phone that has logged in once and been
        // left alone stands at 1.
        return gateway.Count(phone.address, gateway.Host(), KIND_ENQ, CMD_CONNECT);
    }
    CRecordBuilder FromGateway(Kind kind, ControlCommand command) const {
        // The first string of the body is the sender's name. It says nothing of the connection
        // that a record comes in on, which the phone checks separately.
        return CRecordBuilder(kind, command).String(gateway.Host());
    }
    // As the engine hands on a record that came in on the control connection of that name.
    static void DeliverAsFrom(const CPhone& phone, const CRecordBuilder& builder, Text connection) {
        CRecordCutter cutter;
        cutter.Append(builder.Build().value());
        const CRecordCutter::Cut cut = cutter.Next();
        T_CONTROL record{
            .header = *cut.header, .data = Bytes(cut.body.begin(), cut.body.end()), .socket = std::string(connection)};
        // The name is read before the record is moved. Within the call itself the order of
        // arguments is unspecified, and the name could come from an emptied record.
        const std::string sender = record.Sender();
        const SocketMessage message = *MessageOfCommand(record.header.command);
        phone.Logic().OnControlRecord(message, sender, std::move(record));
        Settle();
    }
    static Presence Sees(const CPhone& phone, const CPhone& other) {
        // The result of the search is dereferenced unchecked, so the other phone must have a
        // button on the main page.
        return std::ranges::find(phone.menu.page.main, other.name, &PageButton::caption)->presence;
    }
};

TEST_F(Login, TakesTheFirstGatewayThatIsThere) {
    // The first line has no port and the second leads to a port where no gateway listens. Both
    // must be passed over for the third.
    UseGatewayList({"nonsense", gateway.Host() + ",1", gateway.ListLine()});
    EXPECT_EQ(Add(YUKI).menu.caption, "Mirvale - 雪(オンライン)");
}

TEST_F(Login, RefusalIsShownAndACorrectedPasswordLogsInAtOnce) {
    SetUserPw("wrong");
    CPhone& yuki = Add(YUKI);
    EXPECT_EQ(yuki.menu.caption, "Mirvale - 雪(オフライン)");
    EXPECT_THAT(yuki.dialogs.errors, ElementsAre(HasSubstr("ログインに失敗しました。")));

    // The password changes while the settings are open. Closing them logs in at once, which is why
    // no time passes before the check.
    yuki.dialogs.whileOpen = [] { SetUserPw(CLocalGateway::PASSWORD); };
    yuki.Press(IDC_MENU_SETTING);
    EXPECT_TRUE(yuki.IsOnline());
    EXPECT_EQ(Sees(taro, yuki), Presence::Present);
}

TEST_F(Login, ARefusalIsShownOnceForEachPasswordAndNeverOverTheSettings) {
    constexpr Text REFUSED = "ログインに失敗しました。";
    SetUserPw("wrong");
    CPhone& yuki = Add(YUKI);
    const int loginsBefore = Logins(yuki);
    Pass(5min);
    // A retry each 30 seconds makes ten in five minutes, and nine leaves room at the edge. All of
    // them are refused, but the same password brings up one message.
    EXPECT_GE(Logins(yuki), loginsBefore + 9);
    EXPECT_THAT(yuki.dialogs.errors, ElementsAre(HasSubstr(REFUSED)));

    // The retries go on behind the dialog, where the user types another password, which is also wrong.
    std::size_t shownMeanwhile = 0;
    // The dialog stays open for a minute, long enough for two retries with the new password. Their
    // refusal has to wait until it is closed.
    yuki.dialogs.whileOpen = [&] {
        SetUserPw("mistyped");
        Pass(1min);
        shownMeanwhile = yuki.dialogs.errors.size();
    };
    yuki.Press(IDC_MENU_SETTING);
    EXPECT_EQ(shownMeanwhile, 1U);
    Pass(5min);
    EXPECT_THAT(yuki.dialogs.errors, ElementsAre(HasSubstr(REFUSED), HasSubstr(REFUSED)));

    // Once it has worked, a refusal is news again.
    SetUserPw(CLocalGateway::PASSWORD);
    // Thirty seconds cover the next retry, which picks up the right password without a press.
    Pass(30s);
    ASSERT_TRUE(yuki.IsOnline());
    SetUserPw("wrong");
    yuki.Press(IDC_MENU_SETTING);
    Pass(1h);
    // Both wrong passwords had already been reported, so the third message is owed to the login
    // that worked in between.
    EXPECT_EQ(yuki.dialogs.errors.size(), 3U);
}

TEST_F(Login, FirstStartOpensTheSettingsAndLogsInAfterThem) {
    SetBootCount(0);
    CPhone& yuki = Install(YUKI);
    // Starting at -1 tells a dialog that never opened from one that opened before the first login,
    // which gives 0.
    int loginsBefore = -1;
    yuki.dialogs.whileOpen = [&] { loginsBefore = Logins(yuki); };
    yuki.Start();
    EXPECT_EQ(loginsBefore, 0);
    Connect(yuki, taro);
    EXPECT_TRUE(TalkTogether(yuki, taro));
}

TEST_F(Login, MissingDeviceIsToldAndOpensTheSettingsAfterTheLogin) {
    // The device is set before the start, since it is the start that looks for it.
    SetCapDevice("unplugged");
    CPhone& yuki = Install(YUKI);
    bool settingsOpened = false;
    yuki.dialogs.whileOpen = [&] { settingsOpened = true; };
    yuki.Start();
    EXPECT_THAT(yuki.dialogs.notices, ElementsAre("画像入力の設定デバイスが見つかりませんでした。"));
    EXPECT_TRUE(settingsOpened && yuki.IsOnline());
}

TEST_F(Login, ChangedAddressLogsInAtOnce) {
    gateway.AddUser(YUKI.Address());
    // The gateway must know the new address beforehand, or it would refuse the login that follows
    // the dialog. Hanako then reaches taro under the new address, while the old one counts as
    // absent.
    taro.dialogs.whileOpen = [] { SetUserId(YUKI.Address()); };
    taro.Press(IDC_MENU_SETTING);
    hanako.Dial(YUKI.name);
    EXPECT_EQ(taro.State(), CALL_STATE_RINGING);
    EXPECT_EQ(Sees(hanako, taro), Presence::Absent);
}

TEST_F(Login, FirstRetryAfterTheGatewayIsBackLogsIn) {
    gateway.Stop();
    EXPECT_FALSE(taro.IsOnline());
    EXPECT_EQ(Sees(taro, hanako), Presence::Absent);
    EXPECT_THAT(LogText(), HasSubstr("ＧＷ\t切断。再接続開始"));
    gateway.Start();
    Pass(30s);
    EXPECT_TRUE(taro.IsOnline());

    gateway.Stop();
    // Retries come 30 seconds apart, so those at 30 and 60 find nobody and the one at 90 comes a
    // second after the gateway's return.
    Pass(89s);
    gateway.Start();
    Pass(1s);
    EXPECT_EQ(Sees(taro, hanako), Presence::Present);
}

TEST_F(Login, GatewayThatNeverAnswersIsTriedAgain) {
    // The login is neither refused nor cut off but simply stays unanswered, so the phone must give
    // up waiting by itself.
    gateway.unplugged = {YUKI.Address()};
    const CPhone& yuki = Add(YUKI);
    Pass(5s);
    gateway.unplugged = {};
    Pass(30s);
    EXPECT_TRUE(yuki.IsOnline());
}

TEST_F(Login, HeartbeatsGoOnAndTheHourlyLoginDoesNotDisturbACall) {
    // The call begins ten seconds before the hour is up, which puts the hourly login in the middle
    // of it.
    Pass(1h - 10s);
    Connect(taro, hanako);
    Pass(10s);
    EXPECT_EQ(Logins(taro), 2);
    // One heartbeat in 15 seconds makes 240 an hour; 239 allows for one at the edge.
    EXPECT_GE(gateway.Count(taro.address, gateway.Host(), KIND_ENQ, CMD_HB), 239);
    EXPECT_TRUE(TalkTogether(taro, hanako));
}

TEST_F(Login, OnlyTheGatewayMayAnswerALoginOrASearchOrAskToDisconnect) {
    const Texts results{"a@b,名前"};
    stranger.Greet(taro);
    // The stranger answers a login with a gateway list of its own. If it were taken, the phone
    // would go to that host from then on.
    stranger.Send(taro, CRecordBuilder(KIND_ACK, CMD_CONNECT).String(stranger.address).String("evil.example,9000"));
    stranger.Send(taro, CRecordBuilder(KIND_ACK, CMD_USER_SEARCH).String(stranger.address).Items(results));
    stranger.Send(taro, KIND_NAK, CMD_CONNECT);
    stranger.Send(taro, KIND_ENQ, CMD_DISCONNECT);
    // Naming the gateway does not make a record the gateway's: it must also come on the gateway's own connection.
    for (const CRecordBuilder& record :
         {FromGateway(KIND_ENQ, CMD_DISCONNECT), FromGateway(KIND_ACK, CMD_USER_SEARCH).Items(results)}) {
        DeliverAsFrom(taro, record, stranger.address);
    }
    EXPECT_THAT(GatewayLines(), ElementsAre(gateway.ListLine()));
    EXPECT_THAT(taro.dialogs.searchResult, IsEmpty());
    // A disconnect that was obeyed would show as a second login.
    EXPECT_EQ(Logins(taro), 1);

    // The same request over the gateway's connection is obeyed, which shows that the records above
    // failed by their origin and not by their form.
    stranger.Send(taro, FromGateway(KIND_ENQ, CMD_DISCONNECT));
    EXPECT_EQ(Logins(taro), 2);
    EXPECT_TRUE(taro.Logic().SendUserSearch("hanako"));
    Settle();
    EXPECT_THAT(taro.dialogs.searchResult, ElementsAre(hanako.address + ",利用者"));
}

TEST_F(Login, GatewayFoundOnTheLanReachesTheGatewayDialogOnlyFromAnEnquiry) {
    const auto answer = [this](Kind kind, std::string_view body) {
        taro.Logic().OnGatewayFound("search", {.header = {.kind = kind}, .data = Bytes(body.begin(), body.end())});
    };
    using namespace std::string_view_literals;
    // The body is a host and a port, each ended by a zero byte. The sv literal keeps these zeros,
    // where a plain C string would stop at the first.
    answer(KIND_ENQ,
           "10.1.2.3\0"
           "9300\0"sv);
    // A missing port comes out as 0 and does not discard the host.
    answer(KIND_ENQ, "10.1.2.4\0"sv);
    answer(KIND_ACK,
           "10.1.2.5\0"
           "9301\0"sv);
    const auto& found = taro.dialogs.gatewayResults;
    ASSERT_EQ(found.size(), 2U);
    ASSERT_TRUE(found[0] && found[1]);
    EXPECT_EQ(found[0]->host, "10.1.2.3");
    EXPECT_EQ(found[0]->port, 9300);
    EXPECT_EQ(found[1]->host, "10.1.2.4");
    EXPECT_EQ(found[1]->port, 0);
}

TEST_F(Login, OnlyWellFormedLinesOfItsAnswerReplaceTheGatewayList) {
    const auto logInWith = [&](const Texts& items) {
        // The real gateway is kept from answering the login, so that the record sent next is the
        // answer it gets.
        gateway.unplugged = {taro.address};
        taro.Start();
        gateway.unplugged = {};
        stranger.Send(taro, FromGateway(KIND_ACK, CMD_CONNECT).Items(items));
        EXPECT_TRUE(taro.IsOnline());
    };
    // No item here is usable: no port, ports outside 1 to 65535 or with a letter, no host, a line
    // break that would make two lines of one, and a third field. With nothing left, the old list
    // stays.
    logInWith({taro.address, "host,0", "host,65536", "host,90x", ",9000", "a\nb,9000", "a,1,2"});
    EXPECT_THAT(GatewayLines(), ElementsAre(gateway.ListLine()));
    // Items without host and port are skipped, and the good ones among them still replace the
    // list.
    logInWith({"OPTION:", "one.example,9000", "welcome", "two.example,9001"});
    EXPECT_THAT(GatewayLines(), ElementsAre("one.example,9000", "two.example,9001"));

    // A label in a DNS name may have at most 63 characters, so the one with 64 falls out. Of these
    // seven c.example alone remains.
    Texts hostile{std::string(3000, 'a') + ",9000",     "../../etc,80", "..,80", "a..b,80", "-a.example,80",
                  std::string(64, 'b') + ".example,80", "c.example,80"};
    for (int line = 0; line < 2000; ++line) hostile.push_back(Format("h%d.example,9000", line));
    // The round before left invented hosts in the list, and the phone needs the real gateway to
    // log in again.
    UseGatewayList({gateway.ListLine()});
    logInWith(hostile);
    Texts kept = GatewayLines();
    ASSERT_EQ(kept.size(), MAX_GATEWAY_LINES);
    EXPECT_EQ(kept[0], "c.example,80");
    // With c.example at index 0, h0 stands at index 1, so the last index, MAX_GATEWAY_LINES - 1,
    // holds the host numbered MAX_GATEWAY_LINES - 2.
    EXPECT_EQ(kept.back(), Format("h%zu.example,9000", MAX_GATEWAY_LINES - 2));
}

TEST_F(Login, PresenceFollowsDialogsExitsAndSilence) {
    EXPECT_EQ(Sees(taro, hanako), Presence::Present);
    hanako.dialogs.whileOpen = [&] {
        // An open dialog keeps hanako in the setting state, and after a minute taro sees her as
        // absent though she is still connected.
        Pass(61s);
        EXPECT_EQ(Sees(taro, hanako), Presence::Absent);
        taro.Dial(hanako.name);
        EXPECT_EQ(hanako.State(), CALL_STATE_SETTING);
        // Nor does the answer to the hourly login announce her while she is away.
        Pass(1h - 61s + 5s);
        EXPECT_EQ(Logins(hanako), 2);
        EXPECT_EQ(Sees(taro, hanako), Presence::Absent);
    };
    hanako.Press(IDC_MENU_EDIT);
    EXPECT_EQ(Sees(taro, hanako), Presence::Present);

    hanako.Exit();
    EXPECT_EQ(Sees(taro, hanako), Presence::Absent);
    // This destroys the phone, so the reference hanako must not be used from here on.
    phones.remove_if([&](const CPhone& phone) { return &phone == &hanako; });
    Pass(3min);
    EXPECT_EQ(Sees(taro, jiro), Presence::Present);
    // Jiro leaves without a word, unlike hanako, so his absence can be told from silence alone.
    // Three idle minutes before had not made him absent.
    gateway.unplugged = {jiro.address};
    Pass(2min);
    EXPECT_EQ(Sees(taro, jiro), Presence::Absent);
}

TEST(GatewayList, DownloadReplacesItOnlyWhenItIsWholeAndDiffers) {
    const Texts current{"a.example,9000", "b.example,9000"};
    UseGatewayList(current);
    CTestWebServer web;
    web.Serve("/reordered", "b.example,9000\r\na.example,9000\r\n");
    web.Serve("/page", "<html>Sorry, closed</html>");
    // The lines that do arrive may be well formed, but an answer that breaks off must not shorten
    // the list.
    web.CutOff("/cut", "c.example,9000\r\nd.example,9000\r\n");
    web.Serve("/new", "c.example,9000\r\n");
    // A new order alone is no difference, a page holds no gateway line, and "/missing" was not
    // served at all. The list must keep even its order.
    for (const Text path : {"/reordered", "/page", "/cut", "/missing"}) {
        DownloadGatewayList(SystemClock(), web.Url(path), GetDataFolderPath());
        EXPECT_EQ(GatewayLines(), current) << path;
    }
    DownloadGatewayList(SystemClock(), web.Url("/new"), GetDataFolderPath());
    EXPECT_THAT(GatewayLines(), ElementsAre("c.example,9000"));
    EXPECT_THAT(LogText(), HasSubstr("TMP GATEWAYLIST MOVE OK:"));
    EXPECT_FALSE(FileExists(GetDataFolderPath() / "tmp.lst"));
}

TEST(GatewayProgram, PhonesTalkAgainAfterItWasKilledAndRestarted) {
    CSite site;
    CTestGateway program({"--options", ""});
    UseGatewayList({program.ListLine()});
    // The users are entered before the phones start, so that the first login finds them.
    for (const User& user : {TARO, HANAKO}) program.AddUser(user.Address(), user.name, CLocalGateway::PASSWORD);
    CPhone& taro = site.Add(TARO);
    CPhone& hanako = site.Add(HANAKO);
    // The phones talk to a separate program here, so each stage is waited for with Eventually and
    // not expected at once.
    const auto call = [&] {
        ASSERT_TRUE(Eventually([&] { return taro.IsOnline() && hanako.IsOnline(); }));
        taro.Dial(hanako.name);
        ASSERT_TRUE(Eventually([&] { return hanako.State() == CALL_STATE_RINGING; }));
        hanako.Press(IDC_MENU_TALK);
        ASSERT_TRUE(Eventually([&] { return taro.devices.cameraOpen && hanako.devices.cameraOpen; }));
    };
    call();
    program.Restart();
    // Both phones must first notice the loss; otherwise the second call could begin on the stale
    // online state. The 30 seconds then bring the retry.
    ASSERT_TRUE(Eventually([&] { return !taro.IsOnline() && !hanako.IsOnline(); }));
    site.Pass(30s);
    call();
}

}  // namespace
}  // namespace mirvale::test

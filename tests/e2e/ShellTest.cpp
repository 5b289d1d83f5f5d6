// Starting and ending, the tray, and a second instance.
#include <csignal>

#include "MirvaleCodec/cipher/Blowfish.h"
#include "shared/Paths.h"
#include "tests/e2e/harness/SiteTest.h"
#include "tests/e2e/harness/Wall.h"
#include "tests/support/TestWebServer.h"

namespace mirvale::test {
namespace {

using Shell = CSiteTest;

// The whole file, deciphered or enciphered in place.
void ApplyBookKey(const Path& file, Text key, bool encipher) {
    // The cipher works on a copy in memory, and the file is rewritten only at the end.
    std::string content = FileContent(file);
    // The span looks into the string's own buffer, so the cipher's output lands in content itself.
    // The string must not be resized while bytes is in use.
    const auto bytes = std::span(reinterpret_cast<std::uint8_t*>(content.data()), content.size());
    CCryptographyBlowfish cipher;
    const bool done =
        cipher.Initialize(AsBytes(key)) && (encipher ? cipher.Encode(bytes, bytes) : cipher.Decode(bytes, bytes));
    // Throwing before PutFile leaves the file on the disk as it was when the key or the cipher
    // fails.
    if (!done) throw std::runtime_error("cannot apply the key to " + file.string());
    PutFile(file, content);
}

// Looks both windows up afresh in each round, since either may still be opening or moving.
// QRect::right() is the last column inside the frame, so the banner has to begin one further: a
// main window at x 30 that is 400 wide has right() 429, and its banner must start at 430, at the
// same height and 185 wide.
bool HasBannerAtItsSide(const CPhone& phone) {
    return Await([&] {
        const std::optional<ScreenWindow> main = phone.Main().Find();
        const std::optional<ScreenWindow> banner = phone.Window("News").Find();
        return main && banner && !banner->minimised &&
               banner->frame == QRect(main->frame.right() + 1, main->frame.top(), 185, main->frame.height());
    });
}

TEST_F(Shell, StartsHiddenInTheTrayAndComesAndGoesWithItsBanner) {
    CPhone& taro = site.AddPhone(TARO);
    taro.Launch({"/HIDE"});
    // Waiting for the idle report gives the next check its meaning: right after the launch the
    // screen would be empty in any case.
    ASSERT_TRUE(taro.Reports(CALL_STATE_IDLE));
    EXPECT_THAT(taro.Desktop().Screen().Windows(), testing::IsEmpty());

    taro.Desktop().Click(taro.Desktop().TrayIcon().center());
    ASSERT_TRUE(taro.GoesOnline());
    EXPECT_FALSE(taro.Main().Find()->onTaskbar);
    EXPECT_TRUE(HasBannerAtItsSide(taro));
    taro.Desktop().Screen().Move(taro.Main().Find()->id, {30, 40});
    // The move has to be seen first, or the check of the banner could pass with both windows still
    // in their old places.
    EXPECT_TRUE(Await([&] { return taro.Main().Find()->frame.topLeft() == QPoint(30, 40); }));
    EXPECT_TRUE(HasBannerAtItsSide(taro));

    const auto allGone = [&] { return taro.Desktop().Screen().Windows().empty(); };
    // The window's own button and, further down, an ordinary close must have the same effect: all
    // windows go, but the process stays and the tray still answers.
    taro.Main().Click("閉じる");
    ASSERT_TRUE(Await(allGone));
    taro.ChooseFromTrayMenu('o');
    ASSERT_TRUE(HasBannerAtItsSide(taro));
    // The place from before the hiding has to survive it.
    EXPECT_EQ(taro.Main().Find()->frame.topLeft(), QPoint(30, 40));
    taro.Main().Close();
    ASSERT_TRUE(Await(allGone));

    taro.ChooseFromTrayMenu('h');
    EXPECT_TRUE(taro.Window("履歴").Appears());
    taro.ChooseFromTrayMenu('x');
    EXPECT_EQ(taro.Process().ExitCode(), 0);
}

TEST_F(Shell, WithoutATrayTheWindowStaysWithinReach) {
    CPhone& taro = site.AddPhone(TARO, {.tray = false});
    taro.Launch({"/HIDE"});
    // Minimised with a taskbar entry is what hidden means here, because there is no tray icon to
    // bring the window back.
    const auto isOnTaskbarOnly = [&] {
        const std::optional<ScreenWindow> main = taro.Main().Find();
        return main && main->minimised && main->onTaskbar && !taro.Window("News").IsShown();
    };
    ASSERT_TRUE(Await(isOnTaskbarOnly));
    taro.Main().Activate();
    ASSERT_TRUE(HasBannerAtItsSide(taro));
    // Closing has to lead back to the state of the hidden start, not end the phone.
    taro.Main().Close();
    ASSERT_TRUE(Await(isOnTaskbarOnly));

    taro.Main().ChooseFromMenu({400, 30}, 'x');
    EXPECT_EQ(taro.Process().ExitCode(), 0);
}

TEST_F(Shell, TheVeryFirstStartAsksForTheSettingsAndCanBeEndedThere) {
    CPhone& taro = site.AddPhone(TARO);
    // Without its settings file the profile counts as one that was never used.
    RemoveFile(taro.Profile().SettingsFile());
    taro.Launch();
    ASSERT_TRUE(taro.Window("設定").Appears());
    taro.ChooseFromTrayMenu('x');
    EXPECT_EQ(taro.Process().ExitCode(), 0);
    // The start is counted even though the settings were never confirmed.
    EXPECT_EQ(taro.Profile().Get("BOOT_COUNT"), "1");
}

TEST_F(Shell, AMissingDeviceIsNamedAndASignalEndsTheStartUpThere) {
    CPhone& taro = site.AddPhone(TARO);
    taro.Profile().Set("CAP_DEVICE", "Unplugged Camera");
    // Found by its title at each use, so one object serves both launches below.
    const CWindow notice = taro.Window("Mirvale2Vesperin");

    taro.Launch();
    ASSERT_TRUE(notice.Shows("画像入力の設定デバイスが見つかりませんでした。"));
    taro.Process().Signal(SIGINT);
    EXPECT_EQ(taro.Process().ExitCode(), 0);
    // The first notice must be gone before the second launch, or the click on OK could go to the
    // old window.
    ASSERT_TRUE(notice.Vanishes());

    taro.Launch();
    notice.Click("OK");
    EXPECT_TRUE(taro.GoesOnline() && taro.Window("設定").Appears());
}

TEST_F(Shell, ThePhoneBookIsReadAndWrittenWithTheSitesKey) {
    const std::string siteKey = "a site of our own";
    CPhone& taro = site.AddPhone(TARO);
    const CPhone& hanako = site.AddPhone(HANAKO);
    const Path book = GetMyPhoneBookPath(taro.Profile().DataFolder());
    // The first call leaves the book as plain text, which the second enciphers with the key that
    // the ini file below names. The phone can then read the book only if it takes its key from
    // there.
    ApplyBookKey(book, "Hp4Wz9Kfa2Nco", false);
    ApplyBookKey(book, siteKey, true);
    PutFile(taro.CopyProgramFolder() / "Mirvale2Vesperin.ini", "[SERVICE]\nBOOK_KEY=" + siteKey + '\n');

    const Path given = TestHome() / "given book";
    // A second name for the same file. Writing into the book in place would keep both names on one
    // file; replacing it leaves this one on the old file, which is how the check below tells the
    // two apart.
    std::filesystem::create_hard_link(book, given);

    taro.Start();
    // hanako is never started, so she is expected as offline. That she is listed at all shows that
    // the book was read.
    EXPECT_TRUE(taro.ListsAsOnline(hanako, false));
    ASSERT_EQ(taro.Stop(), "");
    // Saved at the end, as a new file.
    EXPECT_FALSE(std::filesystem::equivalent(book, given));
    ApplyBookKey(book, siteKey, false);
    EXPECT_TRUE(FileContent(book).starts_with("MirvaleMyPhoneBook"));
}

TEST_F(Shell, TheBannerShowsTheSitesPageAndTakesItAlong) {
    constexpr std::uint32_t YELLOW = 0xFFFF00;
    QImage picture(150, 150, QImage::Format_RGB32);
    picture.fill(YELLOW);
    ASSERT_TRUE(picture.save((TestHome() / "sun.png").c_str()));
    CTestWebServer web;
    // The page names its picture without a folder, so the picture has to be served from the folder
    // of the page.
    web.Serve("/Mirvale2Advertisement/sun.png", FileContent(TestHome() / "sun.png"), "image/png");
    web.Serve(
        "/Mirvale2Advertisement/mirvalebanner.html",
        ToCp932("<meta charset='Shift_JIS'><h3>お知らせ</h3><p>日曜日も営業します。</p><p><img src='sun.png'></p>"),
        "text/html");
    CPhone& taro = site.AddPhone(TARO);
    PutFile(taro.CopyProgramFolder() / "Mirvale2Vesperin.ini", "[SERVICE]\nBANNER_HOST=" + web.Url("") + '\n');
    taro.Start();
    const CWindow banner = taro.Window("News");
    ASSERT_TRUE(banner.Shows("日曜日も営業します。"));

    taro.Desktop().Screen().Move(taro.Main().Find()->id, {30, 40});
    EXPECT_TRUE(Await([&] { return taro.Main().Find()->frame.topLeft() == QPoint(30, 40); }));
    EXPECT_TRUE(HasBannerAtItsSide(taro));
    // Taken after the move, so the picture must have come along with the window. It may be painted
    // later than the text, hence the wait.
    EXPECT_TRUE(Await([&] { return CWall(banner.Screenshot(), YELLOW).IsVisible(); }));
}

TEST_F(Shell, AnAddressOnTheCommandLineIsCalledWhetherOrNotThePhoneRuns) {
    CPhone& taro = site.AddPhone(TARO);
    CPhone& hanako = site.AddPhone(HANAKO);
    hanako.Start();

    taro.Launch({"/TALK", HANAKO.Address()});
    hanako.Answer();
    ASSERT_TRUE(InTouch(taro, hanako));

    // The running phone keeps it until its call is over.
    EXPECT_EQ(taro.Launch({"mirvale:" + HANAKO.Address()}).ExitCode(), 0);
    // Ending the first call frees taro for the address he was handed meanwhile, so hanako has a
    // new call to answer.
    taro.HangUp();
    hanako.Answer();
    EXPECT_TRUE(InTouch(taro, hanako));
}

TEST_F(Shell, ASecondStartTakesThePlaceOfAnIdlePhoneAndOfOneThatCrashed) {
    CPhone& taro = site.AddPhone(TARO);
    taro.Start();
    // Taken before the second launch, because Process() stands for the latest one afterwards.
    CChildProcess& first = taro.Process();
    const int second = taro.Launch().Pid();
    EXPECT_EQ(first.ExitCode(), 0);
    EXPECT_THAT(FileContent(taro.Profile().DataFolder() / "BOOTAPP"), testing::EndsWith("/Mirvale2Vesperin\n-SHOW"));
    // Between the end of the first phone and the window of the second there may be no main window;
    // the default ScreenWindow then stands in and the wait goes on.
    EXPECT_TRUE(Await([&] { return taro.Main().Find().value_or(ScreenWindow()).pid == second; }));

    // A killed phone cannot tidy up after itself, so the next start has to cope with whatever it
    // left.
    taro.Kill();
    ASSERT_TRUE(taro.Main().Vanishes());
    taro.Start();
    EXPECT_NO_THROW(taro.PressRemoteKey(REMOTE_KEY_END));

    // With this content in INSTAPP, a further start does not take over as above: it shows a
    // refusal and ends with 1.
    PutFile(taro.Profile().DataFolder() / "INSTAPP", "MirvaleCare");
    taro.Launch();
    const CWindow refusal = taro.Window("Mirvale2Vesperin");
    ASSERT_TRUE(refusal.Shows("本アプリケーションの重複起動は出来ません。"));
    refusal.Click("OK");
    EXPECT_EQ(taro.Process().ExitCode(), 1);
}

}  // namespace
}  // namespace mirvale::test

#include <gmock/gmock.h>

#include <QTest>

#include "Mirvale2UpdWan/Mirvale2UpdateWanDlg.h"
#include "platform/NamedLock.h"
#include "shared/Log.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/Wait.h"

namespace mirvale::test {
namespace {

namespace fs = std::filesystem;

class Updater : public testing::Test {
protected:
    Updater() {
        // The new phone starts only if it can have its lock.
        PutFile(
            data / "TEMP/PROGRAM/phone",
            "#!/bin/sh\nflock -n \"$XDG_RUNTIME_DIR/Kelvor/MIRVALE2_TALK\" echo \"new, $# arguments\" >\"$0.ran\"\n");
        PutFile(data / "TEMP/DATA/list", "new");
        PutFile(phone, "old");
    }

    bool NewPhoneRuns() {
        return Eventually([this] { return FileContent(programs / "phone.ran") == "new, 0 arguments\n"; });
    }

    // A copy of the real updater, so that the program folder is the test's own. Beside it every library of the
    // phone is broken, as an update may leave them: the updater must not need one.
    CChildProcess Start(const std::vector<std::string>& arguments) {
        fs::copy(ProgramFolder() / "Mirvale2UpdWan", programs, fs::copy_options::skip_existing);
        for (const auto& file : fs::directory_iterator(ProgramFolder())) {
            if (file.path().extension() == ".so")
                PutFile(programs / file.path().filename(),
                        "\x7f"
                        "ELF broken");
        }
        return {programs / "Mirvale2UpdWan", arguments};
    }

    const Path programs = TestHome() / "電話 /E programs";
    const Path phone = programs / "phone";
    const Path data = TestHome() / "Data /D ";
};

TEST_F(Updater, WaitsUntilThePhoneHasEnded) {
    std::optional<CNamedLock> runningPhone = CNamedLock::TryAcquire("MIRVALE2_TALK");
    CManualClock clock;
    CMirvale2UpdateWanDlg dialog(clock, {phone, data, programs});
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    clock.Advance(1min);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(FileContent(phone), "old");
    EXPECT_EQ(LogText(), "");

    runningPhone.reset();
    clock.Advance(1s);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(NewPhoneRuns());
}

TEST_F(Updater, TakesItsPathsAsWholeArguments) {
    EXPECT_EQ(Start({"/D", data, "/E", phone}).ExitCode(), 0);
    EXPECT_EQ(FileContent(data / "list"), "new");
    EXPECT_TRUE(NewPhoneRuns());
}

TEST_F(Updater, WithoutAProgramItMovesTheFilesLogsAndEnds) {
    EXPECT_EQ(Start({"/E", "/D", data}).ExitCode(), 0);
    EXPECT_EQ(FileContent(data / "list"), "new");
    EXPECT_THAT(FromCp932(FileContent(GetLogFilePath("Mirvale2UpdWan.log"))),
                testing::AllOf(testing::HasSubstr("ファイル更新処理（２回目）"),
                               testing::HasSubstr("アプリケーション起動処理()()"),
                               testing::HasSubstr("ShellExecute()\t指定されたファイルが見つかりませんでした。")));
}

TEST_F(Updater, ReadsItsLogSettingsFromTheIniBesideIt) {
    const Path ini = programs / "Mirvale2UpdWan.ini";
    PutFile(ini, "[LOGFILE]\nLOGFILE_NAME=site.log\nLOGFILE_MAX_COUNT=5\n");
    for (int run = 0; run < 3; ++run) {
        PutFile(data / "TEMP/DATA/list", "new");
        EXPECT_EQ(Start({"/E", "/D", data}).ExitCode(), 0);
    }
    const std::string log = FileContent(GetLogFilePath("site.log"));
    EXPECT_EQ(std::ranges::count(log, '\n'), 10) << "a limit below 10 counts as 10";
    EXPECT_THAT(FromCp932(log), testing::HasSubstr("ShellExecute()"));
    EXPECT_FALSE(fs::exists(GetLogFilePath("Mirvale2UpdWan.log")));

    PutFile(ini, "[LOGFILE]\nENABLE_LOGFILE=0\nLOGFILE_NAME=site.log\n");
    PutFile(data / "TEMP/DATA/list", "newer");
    EXPECT_EQ(Start({"/E", "/D", data}).ExitCode(), 0);
    EXPECT_EQ(FileContent(data / "list"), "newer");
    EXPECT_EQ(FileContent(GetLogFilePath("site.log")), log);
}

TEST_F(Updater, ASecondOneSaysSoAndMovesNothing) {
    const std::optional<CNamedLock> firstUpdater = CNamedLock::TryAcquire("MIRVALE2_UPDATE_WAN");
    CChildProcess second = Start({"/E", phone, "/D", data});
    const auto dismissTheMessage = [&] {
        CChildProcess("xdotool", {"search", "--onlyvisible", "--name", "^Mirvale2UpdWan$", "windowfocus", "key",
                                  "--window", "0", "Return"})
            .ExitCode();
        return !second.IsRunning();
    };
    ASSERT_TRUE(Eventually(dismissTheMessage));
    EXPECT_EQ(second.ExitCode(), 1);
    EXPECT_EQ(FileContent(phone), "old");
}

}  // namespace
}  // namespace mirvale::test

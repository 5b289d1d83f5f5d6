/*
 * Runs the online update against a local web server and checks the files on disk, the log, the
 * questions to the user and the requests. The fixture lays out an installed program, a data file
 * and a shell script in the updater's place, then serves newer contents for the first two.
 * Update() builds a fresh COnlineUpdate per call, after a test has varied the served files, the
 * addresses or the answer. ExpectNoUpdate() demands that such a run left the files as they were.
 * The last test calls HttpGetFile directly.
 */
#include <gmock/gmock.h>

#include "Mirvale2Vesperin/mainwindow/update/HttpGetFile.h"
#include "Mirvale2Vesperin/mainwindow/update/OnlineUpdate.h"
#include "shared/Settings.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestWebServer.h"
#include "tests/support/Wait.h"

namespace mirvale::test {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// Notes the limit of each wait. It then waits as long as a loaded machine needs, or not at all.
class CWaitWatcher final : public CClock {
public:
    Millis Now() const override { return {}; }
    std::time_t WallTime() const override { return {}; }
    std::unique_ptr<Alarm> Schedule(Millis, Task) override { return {}; }
    void Sleep(Millis) override {}
    // With patient off this fails at once without calling done, so a timeout is tested without
    // real time passing. The limits of successive waits add up, which lets a test bound their sum.
    bool WaitUntil(const std::function<bool()>& done, Millis limit) override {
        limits += limit;
        return patient && Eventually(done);
    }

    bool patient = true;
    Millis limits{};
};

class OnlineUpdate : public Test {
protected:
    OnlineUpdate() {
        SetAppVersion(0x20100);
        PutFile(program, "old program");
        PutFile(data / "news.txt", "old data");
        // The script writes each argument in brackets to a file beside itself. The folder names
        // contain blanks, so a path split in two would show up as two pairs of brackets.
        PutFile(updater, "#!/bin/sh\nprintf '[%s]' \"$@\" >\"$0.arguments\"\n");
        for (const Path& each : {program, updater}) fs::permissions(each, fs::perms::owner_all);
        // The first line is read as hexadecimal, with the blank before it ignored: 0x20A01 is
        // newer than 0x20100 and appears in the question as 2.10.1, because 0x0A is 10.
        Serve("AppVersion.txt", " 0x20A01\r\nthe rest is not read\r\n");
        Serve("UpdateFiles.lst", " p,linux/Phone \r\nD,news.txt\r\n");
        Serve("linux/Phone", "new program");
        Serve("news.txt", "new data");
    }

    void Serve(const std::string& name, std::string_view body) { server.Serve("/update/Phone/" + name, body); }

    bool Update() {
        const auto ask = [this](Text, Text question) {
            questions.emplace_back(question);
            return answer;
        };
        return COnlineUpdate(clock, program, data, {[this] { return servers; }, ask, [this] { exitPosted = true; }})
            .ProcVersionUpdate();
    }

    // exitPosted is not reset between runs, so this cannot follow a successful Update() in the
    // same test. Empty folders may remain in data, but no file besides news.txt. Questions are not
    // checked here, because a declined update has asked one.
    void ExpectNoUpdate() {
        EXPECT_FALSE(Update());
        EXPECT_FALSE(exitPosted);
        EXPECT_EQ(FileContent(program), "old program");
        EXPECT_EQ(FileContent(data / "news.txt"), "old data");
        for (const auto& entry : fs::recursive_directory_iterator(data)) {
            EXPECT_TRUE(entry.is_directory() || entry == data / "news.txt") << entry;
        }
    }

    // The order of these members matters: updater is computed from program and servers from
    // server, so each must come after its source.
    CTestWebServer server;
    CWaitWatcher clock;
    const Path program = TestHome() / "the programs/Phone";
    const Path updater = program.parent_path() / "Mirvale2UpdWan";
    const Path data = TestHome() / "the data";
    std::vector<std::string> servers{server.Url("/update/"), "http://127.0.0.1:1/"};
    std::vector<std::string> questions;
    bool answer = true;
    bool exitPosted = false;
};

TEST_F(OnlineUpdate, AnAcceptedUpdateIsMovedIntoPlaceAndHandedToTheUpdater) {
    // A file waiting in TEMP/DATA is still moved into place by the next update, whereas one under
    // TEMP/DOWNLOAD must not reach the data folder.
    PutFile(data / "TEMP/DATA/left over", "from an earlier update");
    PutFile(data / "TEMP/DOWNLOAD/DATA/interrupted", "from a start that was killed");

    EXPECT_TRUE(Update());
    EXPECT_THAT(questions, ElementsAre("Mirvaleの最新バージョン(2.10.1)があります。\n最新版にアップデートしますか？"));
    EXPECT_EQ(FileContent(program), "new program");
    EXPECT_EQ(fs::status(program).permissions(), fs::perms::owner_all);
    EXPECT_EQ(FileContent(data / "news.txt"), "new data");
    EXPECT_TRUE(fs::exists(data / "left over"));
    EXPECT_FALSE(fs::exists(data / "interrupted"));
    EXPECT_TRUE(exitPosted);

    const std::string arguments = "[/E][" + program.string() + "][/D][" + data.string() + "]";
    // The updater is a separate process whose shell creates the file before filling it, so the
    // test polls for the whole content.
    EXPECT_TRUE(Eventually([&] { return FileContent(updater.string() + ".arguments") == arguments; }));
    EXPECT_THAT(LogText(),
                AllOf(HasSubstr("  1:p,linux/Phone\r\n"), HasSubstr("DOWNLOAD OK:"), HasSubstr("MOVE OK:"),
                      HasSubstr("アプリケーション起動処理(" + updater.string() + ")(/E "), Not(HasSubstr("ERR"))));
}

TEST_F(OnlineUpdate, AProgramFolderThatTheUserCannotWriteIsLeftToThePackageManager) {
    {
        const CReadOnlyFolder installed(program.parent_path());
        if (!installed.IsReadOnly()) GTEST_SKIP() << installed.Failure();
        ExpectNoUpdate();
        EXPECT_THAT(questions, IsEmpty());
        // The folder is checked before the network is used: not even the version file is
        // requested.
        EXPECT_THAT(server.Requests(), IsEmpty());
        EXPECT_THAT(LogText(), HasSubstr("UPDATE SKIPPED:" + program.parent_path().string()));
    }
    EXPECT_TRUE(Update()) << "a copy that its user owns still updates itself";
    EXPECT_EQ(FileContent(program), "new program");
}

TEST_F(OnlineUpdate, AMissingUpdaterIsLoggedAndTheProgramStillEnds) {
    fs::remove(updater);
    EXPECT_TRUE(Update());
    EXPECT_TRUE(exitPosted);
    EXPECT_THAT(LogText(), HasSubstr("ShellExecute()\t指定されたファイルが見つかりませんでした。"));
}

TEST_F(OnlineUpdate, NobodyIsAskedWithoutANewerVersion) {
    // The current version is 0x20100, so 20100 is equal and 200FF is one lower. The number after
    // the line break would be newer, but it is not on the first line.
    for (const Text version : {"20100", "200FF", "", "\n20101", "<html>", "-1"}) {
        SCOPED_TRACE(version);
        Serve("AppVersion.txt", version);
        ExpectNoUpdate();
    }
    servers = {server.Url("/elsewhere/")};
    ExpectNoUpdate();
    servers.clear();
    ExpectNoUpdate();
    EXPECT_THAT(questions, IsEmpty());
    EXPECT_EQ(LogText(), "");
}

TEST_F(OnlineUpdate, ADeclinedUpdateDownloadsNothing) {
    answer = false;
    ExpectNoUpdate();
    EXPECT_THAT(server.Requests(), ElementsAre("/update/Phone/AppVersion.txt"));
}

TEST_F(OnlineUpdate, NothingOfAnUnfinishedUpdateIsEverInstalled) {
    server.CutOff("/update/Phone/cut", "half of this arrives");
    for (const std::string name : {"", "..", "sub/.."}) Serve(name, "no file");
    // Each bad line stands between two good ones, and still neither good file may be installed.
    // One bad line is enough to drop the whole update.
    for (const std::string line : {"D,missing", "D,cut", "D,", "D,..", "D,sub/..", "D ,news.txt", "X,news.txt", "D"}) {
        SCOPED_TRACE(line);
        Serve("UpdateFiles.lst", "P,linux/Phone\n" + line + "\nD,news.txt\n");
        ExpectNoUpdate();
    }
    EXPECT_THAT(LogText(), AllOf(HasSubstr("DOWNLOAD ERROR:"), HasSubstr("ファイルコピーの要求エラー")));

    // What arrives here reads as two complete lines, so only the broken transfer tells that the
    // list may lack some.
    server.CutOff("/update/Phone/UpdateFiles.lst", "P,linux/Phone\nD,news.txt   \n");
    ExpectNoUpdate();
    Serve("UpdateFiles.lst", "");
    ExpectNoUpdate();
}

TEST_F(OnlineUpdate, ANameWithAPathStaysInItsFolder) {
    server.Serve("/outside", "harmless");
    // The address keeps the path, so /update/Phone/../../outside leads to /outside. The file is
    // stored under the last part of the name alone, first in TEMP/DATA and then in data.
    Serve("UpdateFiles.lst", "D,../../outside\n");
    EXPECT_TRUE(Update());
    EXPECT_EQ(FileContent(data / "outside"), "harmless");
    EXPECT_THAT(LogText(), HasSubstr("MOVE OK:" + (data / "TEMP/DATA/outside").string()));
}

TEST_F(OnlineUpdate, PlainHttpIsRefusedAwayFromLoopback) {
    // 0.0.0.0 reaches the same server without being a loopback address.
    const std::string elsewhere = server.Url("/update/").replace(7, 9, "0.0.0.0");
    // The redirect leads to a file that this server does have, so the download is stopped by the
    // address and not by a missing file.
    server.Redirect("/update/Phone/news.txt", elsewhere + "Phone/linux/Phone");
    ExpectNoUpdate();
    EXPECT_THAT(LogText(), HasSubstr("ERR\tCDialogMenu::ProcFileLoad()\tCInternetException\tERROR : "));

    servers = {elsewhere};
    // The first run got as far as asking, since its version file came from loopback. In the second
    // run the version file itself is refused, so no question may appear.
    questions.clear();
    ExpectNoUpdate();
    EXPECT_THAT(questions, IsEmpty());
    EXPECT_THAT(LogText(), HasSubstr("ERR\tCDialogMenu::ProcVersionUpdate()\tCInternetException\tERROR : "));
}

TEST_F(OnlineUpdate, ASilentServerIsGivenFiveSecondsAtMost) {
    clock.patient = false;
    ExpectNoUpdate();
    // The bound holds for the sum of the waits in the whole run, not for each single wait.
    EXPECT_LE(clock.limits, 5s);
    EXPECT_THAT(LogText(), HasSubstr("CInternetException"));
}

TEST(HttpGetFile, TellsItsFailuresApart) {
    CTestWebServer server;
    CWaitWatcher clock;
    server.Serve("/list", "gateway,9100\r\n");
    server.CutOff("/cut", "other,9100\r\n");
    const Path target = TestHome() / "tmp.lst";
    std::string error;

    EXPECT_EQ(HttpGetFile(clock, server.Url("/list"), TestHome() / "no/folder", error), HTTP_GET_FILE_ERROR);
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_EQ(HttpGetFile(clock, server.Url("/list"), target, error), HTTP_GET_OK);
    // The call before left a text in error, so this shows that success empties it.
    EXPECT_EQ(error, "");
    EXPECT_EQ(HttpGetFile(clock, "ftp://127.0.0.1/list", target, error), HTTP_GET_BAD_URL);
    EXPECT_EQ(HttpGetFile(clock, server.Url("/missing"), target, error), HTTP_GET_BAD_STATUS);
    EXPECT_GT(HttpGetFile(clock, server.Url("/cut"), target, error), 0);
    EXPECT_NE(error, "");
    // Three failed downloads have named the same target since, yet the earlier content is intact:
    // a failure must not overwrite a good file.
    EXPECT_EQ(FileContent(target), "gateway,9100\r\n");
}

}  // namespace
}  // namespace mirvale::test

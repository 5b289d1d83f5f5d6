// The online update of a copy of the program folder, with the real updater.
#include "tests/e2e/harness/SiteTest.h"
#include "tests/support/TestWebServer.h"

namespace mirvale::test {
namespace {

// Gives each test a local web server that offers a newer version, and a phone in a copy of the
// program folder that may be overwritten. The members are initialised in the order of their
// declaration, before the constructor's body: program must come before oldProgram, which reads it,
// and oldProgram before newProgram, which extends it.
class Update : public CSiteTest {
protected:
    Update() {
        PutFile(taro.Profile().DataFolder() / "MirvaleUpdate.lst", web.Url() + "\r\n");
        PutFile(data, "old data");
        // The question shows 20101 as 2.1.1.
        Serve("AppVersion.txt", "20101\r\n");
        // P entries end up in the program folder and D entries in the data folder. news.txt is
        // listed but not served here, so an accepted update fails unless the test serves it.
        Serve("UpdateFiles.lst", "P,Mirvale2Vesperin\r\nD,news.txt\r\n");
        Serve("Mirvale2Vesperin", newProgram);
    }

    void Serve(const std::string& name, std::string_view body) { web.Serve("/Mirvale2Vesperin/" + name, body); }

    // A failed ASSERT leaves only this method, and the calling test goes on.
    void ExpectToGoOnUnchangedAfter(Text answer) {
        taro.Launch();
        question.Click(answer);
        ASSERT_TRUE(taro.GoesOnline());
        // Compared outside the macro, which would otherwise print both programs on a mismatch.
        EXPECT_TRUE(FileContent(program) == oldProgram);
        EXPECT_EQ(FileContent(data), "old data");
        EXPECT_EQ(taro.Stop(), "");
        // The next round launches again and must not meet this window.
        ASSERT_TRUE(taro.Main().Vanishes());
    }

    CTestWebServer web;
    CPhone& taro = site.AddPhone(TARO);
    const CWindow question = taro.Window("確認");
    const Path program = taro.CopyProgramFolder() / "Mirvale2Vesperin";
    const Path data = taro.Profile().DataFolder() / "news.txt";
    const std::string oldProgram = FileContent(program);
    // The loader does not mind bytes at the end.
    const std::string newProgram = oldProgram + "newer";
};

TEST_F(Update, AnAcceptedOneReplacesProgramAndDataAndThePhoneComesBack) {
    Serve("news.txt", "new data");
    taro.Launch();
    ASSERT_TRUE(question.Shows("最新バージョン(2.1.1)"));
    // The new program has the old one's number, and would ask again.
    Serve("AppVersion.txt", "20100\r\n");
    question.Click("はい");
    ASSERT_EQ(taro.Process().ExitCode(), 0);
    EXPECT_TRUE(FileContent(program) == newProgram);
    EXPECT_EQ(FileContent(data), "new data");

    ASSERT_TRUE(taro.Reports(CALL_STATE_IDLE));
    EXPECT_TRUE(taro.GoesOnline());
    EXPECT_TRUE(taro.Window("Mirvale 更新ツール").Vanishes());
    // The test did not launch this phone itself, so it ends it through the tray and watches the
    // window instead of an exit code.
    taro.ChooseFromTrayMenu('x');
    EXPECT_TRUE(taro.Main().Vanishes());
}

TEST_F(Update, OneThatReplacesEveryLibraryOfThePhoneEndsWithTheNewPhoneRunning) {
    std::string list = "P,Mirvale2Vesperin\r\n";
    std::vector<Path> libraries;
    for (const auto& file : std::filesystem::directory_iterator(program.parent_path())) {
        // Only names that end in .so count: for libx.so.1 the extension is .1, and the file is
        // passed over.
        if (file.path().extension() != ".so") continue;
        libraries.push_back(file.path());
        list += "P," + file.path().filename().string() + "\r\n";
        Serve(file.path().filename().string(), FileContent(file.path()) + "newer");
    }
    // Guards against a loop that found next to nothing, with which the checks below would pass
    // without showing much.
    ASSERT_GE(libraries.size(), 5U);
    // Takes the place of the fixture's list, so news.txt is not asked for here.
    Serve("UpdateFiles.lst", list);
    taro.Launch();
    ASSERT_TRUE(question.Shows("最新バージョン(2.1.1)"));
    Serve("AppVersion.txt", "20100\r\n");
    question.Click("はい");
    ASSERT_EQ(taro.Process().ExitCode(), 0);

    ASSERT_TRUE(taro.Reports(CALL_STATE_IDLE));
    EXPECT_TRUE(taro.GoesOnline());
    EXPECT_TRUE(FileContent(program) == newProgram);
    for (const Path& library : libraries) EXPECT_TRUE(FileContent(library).ends_with("newer")) << library;
    taro.ChooseFromTrayMenu('x');
    EXPECT_TRUE(taro.Main().Vanishes());
}

TEST_F(Update, ADeclinedOneAMissingFileAndACutOffDownloadChangeNothing) {
    ExpectToGoOnUnchangedAfter("いいえ");
    // Has to come before the next round adds its requests. After a refusal not even the list of
    // files has been fetched.
    EXPECT_THAT(web.Requests(), testing::ElementsAre("/Mirvale2Vesperin/AppVersion.txt"));
    // Fails at news.txt, which the server does not have, although the new program itself could be
    // fetched.
    ExpectToGoOnUnchangedAfter("はい");
    EXPECT_TRUE(taro.Logs("DOWNLOAD ERROR"));
    // Now news.txt is there but its transfer breaks off, which the phone logs differently.
    web.CutOff("/Mirvale2Vesperin/news.txt", "new data");
    ExpectToGoOnUnchangedAfter("はい");
    EXPECT_TRUE(taro.Logs("CInternetException"));

    // Whatever stayed there would be installed with the next update.
    for (const auto& left : std::filesystem::recursive_directory_iterator(taro.Profile().DataFolder() / "TEMP")) {
        EXPECT_TRUE(left.is_directory()) << left;
    }
}

}  // namespace
}  // namespace mirvale::test

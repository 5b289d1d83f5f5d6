#include "tests/e2e/harness/SiteTest.h"
#include "tests/support/ProgramFolder.h"

namespace mirvale::test {
namespace {

using testing::HasSubstr;
using testing::Not;

using Installation = CSiteTest;

TEST_F(Installation, GivesAPhoneThatRunsOnItsOwnAndAMenuEntryThatTakesAddresses) {
    const Path prefix = TestHome() / "My Programs";
    const Path folder = prefix / "lib/mirvale";
    CChildProcess install(MIRVALE_CMAKE, {"--install", ProgramFolder().parent_path(), "--prefix", prefix});
    ASSERT_EQ(install.ExitCode(), 0) << install.Output();

    const std::string entry = FileContent(prefix / "share/applications/mirvale.desktop");
    EXPECT_THAT(entry, HasSubstr("\nExec=\"" + (folder / "Mirvale2Vesperin").string() + "\" %u\nIcon=mirvale\n"));
    EXPECT_THAT(entry, HasSubstr("\nMimeType=x-scheme-handler/mirvale;\n"));
    // What the desktop looks up to open a link.
    EXPECT_THAT(FileContent(prefix / "share/applications/mimeinfo.cache"),
                HasSubstr("\nx-scheme-handler/mirvale=mirvale.desktop;\n"));
    EXPECT_TRUE(exists(prefix / "share/icons/hicolor/scalable/apps/mirvale.svg"));
    for (const char* name : {"Mirvale2UpdWan", "KVRecordingProc", "ff.sh", "MirvaleGateway", "libMirvaleChecker.so"}) {
        EXPECT_TRUE(exists(folder / name)) << name;
    }

    CPhone& taro = site.AddPhone(TARO);
    CPhone& hanako = site.AddPhone(HANAKO);
    taro.SetProgramFolder(folder);
    hanako.SetProgramFolder(folder);
    hanako.Start();
    const int pid = taro.Launch({"mirvale:" + HANAKO.Address()}).Pid();
    ASSERT_TRUE(hanako.CallPopup().Appears() && hanako.Rings());
    hanako.Answer();
    EXPECT_TRUE(InTouch(taro, hanako));

    CChildProcess loaded("cat", {Format("/proc/%d/maps", pid)});
    ASSERT_EQ(loaded.ExitCode(), 0);
    EXPECT_THAT(loaded.Output(), testing::AllOf(HasSubstr(folder / "libMirvale"), Not(HasSubstr(ProgramFolder()))));
}

}  // namespace
}  // namespace mirvale::test

/*
 * Checks the built programs where they lie, and then what an installation makes of them. The first
 * test reads the dynamic section of each ELF file in the program folder and judges where it looks
 * for libraries. The second installs into a temporary prefix, compares the files there with the
 * built ones, and starts two phones from the copy. One of them is launched with an address, as a
 * desktop link would do it, and has to reach the other. Only then are the permissions of the
 * phones' data and the libraries really loaded examined, so both reflect a real call.
 */
#include <sstream>

#include "tests/e2e/harness/SiteTest.h"
#include "tests/support/ProgramFolder.h"

namespace mirvale::test {
namespace {

using testing::HasSubstr;
using testing::Not;

using Installation = CSiteTest;

// The literal is in two parts because a hex escape takes in every hex digit that follows, and the
// E of ELF is one. Folders are ruled out before anything is read.
bool IsElfFile(const Path& file) {
    return is_regular_file(file) && FileContent(file).starts_with(
                                        "\x7f"
                                        "ELF");
}

// What the dynamic section of an ELF file says, as readelf shows it: (tag, value) for each entry.
std::vector<std::pair<std::string, std::string>> DynamicEntries(const Path& file) {
    CChildProcess readelf("readelf", {"--dynamic", "--wide", file});
    // This cannot be an ASSERT, which returns without a value and so fits only void functions.
    // After a failure the parsing goes on with whatever was printed.
    EXPECT_EQ(readelf.ExitCode(), 0) << readelf.Output();
    std::vector<std::pair<std::string, std::string>> entries;
    std::istringstream lines(readelf.Output());
    for (std::string line; std::getline(lines, line);) {
        const std::size_t tag = line.find(" (");
        const std::size_t value = line.find(": [");
        // Entries without a bracketed text, such as sizes and addresses, are passed over. A line
        // ending in "(RUNPATH) Library runpath: [$ORIGIN]" becomes ("RUNPATH", "$ORIGIN").
        if (tag == std::string::npos || value == std::string::npos || !line.ends_with(']')) continue;
        // The 3 skips ": [" and the 4 leaves out the closing bracket as well: in "x: [ab]", with
        // size 7 and value 1, two characters are taken from position 4.
        entries.emplace_back(line.substr(tag + 2, line.find(')', tag) - tag - 2),
                             line.substr(value + 3, line.size() - value - 4));
    }
    return entries;
}

TEST(ProgramFiles, FindTheirLibrariesInTheirOwnFolderOnlyAndTheUpdaterAndGatewayNeedNoneOfThem) {
    int elfFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ProgramFolder())) {
        if (!IsElfFile(entry.path())) continue;
        ++elfFiles;
        // The updater replaces the libraries beside it, and the gateway is installed as a system program.
        const bool standsAlone =
            entry.path().filename() == "Mirvale2UpdWan" || entry.path().filename() == "MirvaleGateway";
        for (const auto& [tag, value] : DynamicEntries(entry.path())) {
            if (tag == "RPATH") ADD_FAILURE() << entry.path() << " has an RPATH, which LD_LIBRARY_PATH cannot override";
            if (tag == "RUNPATH") {
                EXPECT_FALSE(standsAlone) << entry.path() << " must not look in the program folder";
                // Each entry, and so no empty one, which would name the working folder.
                std::istringstream folders(value + ":");
                // getline reports no empty last part, hence the added colon. "$ORIGIN:" becomes
                // "$ORIGIN::" and yields "$ORIGIN" and an empty folder, which fails.
                for (std::string folder; std::getline(folders, folder, ':');) {
                    EXPECT_EQ(folder, "$ORIGIN") << entry.path() << ": " << value;
                }
            }
            if (tag == "NEEDED" && standsAlone) {
                // A needed library that lies in the program folder is one of our own; system
                // libraries are not found there and pass.
                EXPECT_FALSE(exists(ProgramFolder() / value)) << entry.path() << " needs " << value;
            }
        }
    }
    // Without a lower bound, an empty or wrong folder would pass with nothing examined.
    EXPECT_GE(elfFiles, 10);
}

TEST_F(Installation, GivesAPhoneThatRunsOnItsOwnACommandAndAMenuEntryThatTakeAddresses) {
    // The space in the prefix puts the quoting to the test, in the menu entry as well as in the
    // starting of the phones.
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
    for (const char* size : {"16x16", "24x24", "48x48", "256x256"}) {
        EXPECT_TRUE(exists(prefix / "share/icons/hicolor" / size / "apps/mirvale.png")) << size;
    }
    for (const char* name : {"Mirvale2UpdWan", "KVRecordingProc", "ff.sh", "libMirvaleChecker.so"}) {
        EXPECT_TRUE(exists(folder / name)) << name;
    }
    EXPECT_TRUE(exists(prefix / "share/man/man1/mirvale.1.gz"));
    // A site's program, which needs nothing of the phone's.
    EXPECT_TRUE(exists(prefix / "bin/MirvaleGateway"));
    EXPECT_FALSE(exists(folder / "MirvaleGateway"));
    // Nothing is relinked on the way: what was tested is what is installed.
    for (const auto& built : std::filesystem::directory_iterator(ProgramFolder())) {
        if (IsElfFile(built.path()) && built.path().filename() != "MirvaleGateway") {
            // Compared inside EXPECT_TRUE so that a difference does not print two whole binaries.
            EXPECT_TRUE(FileContent(built.path()) == FileContent(folder / built.path().filename())) << built.path();
        }
    }

    CPhone& taro = site.AddPhone(TARO);
    CPhone& hanako = site.AddPhone(HANAKO);
    taro.SetProgramFolder(folder);
    taro.SetCommand(prefix / "bin/mirvale");
    hanako.SetProgramFolder(folder);
    // As an earlier version left it.
    std::filesystem::permissions(taro.Profile().DataFolder(), std::filesystem::perms(0755));
    PutFile(taro.Profile().DataFolder() / "History/MirvaleHistory.csv", "");
    std::filesystem::permissions(taro.Profile().DataFolder() / "History/MirvaleHistory.csv",
                                 std::filesystem::perms(0644));
    // Hanako has to be up first, because Taro's phone calls her as part of its own start.
    hanako.Start();
    const int pid = taro.Launch({"mirvale:" + HANAKO.Address()}).Pid();
    ASSERT_TRUE(hanako.CallPopup().Appears() && hanako.Rings());
    hanako.Answer();
    EXPECT_TRUE(InTouch(taro, hanako));

    for (const Path& phoneData : {taro.Profile().DataFolder(), hanako.Profile().DataFolder()}) {
        // Taro's folder was 0755 and his history file 0644 before the start, so a phone must also
        // narrow what it finds, not just create new files privately.
        EXPECT_EQ(std::filesystem::status(phoneData).permissions(), std::filesystem::perms(0700));
        for (const auto& file : std::filesystem::recursive_directory_iterator(phoneData)) {
            // The mask keeps the rights of group and others: 0600 leaves nothing, while 0644
            // leaves 044 and fails.
            EXPECT_EQ(file.symlink_status().permissions() & std::filesystem::perms(077), std::filesystem::perms::none)
                << file.path();
        }
    }

    CChildProcess loaded("cat", {Format("/proc/%d/maps", pid)});
    ASSERT_EQ(loaded.ExitCode(), 0);
    // Both halves are needed: the installed libraries are mapped, and none is still taken from the
    // folder they were built in.
    EXPECT_THAT(loaded.Output(), testing::AllOf(HasSubstr(folder / "libMirvale"), Not(HasSubstr(ProgramFolder()))));
}

}  // namespace
}  // namespace mirvale::test

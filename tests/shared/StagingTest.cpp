/*
 * Checks how staged files are moved over the installed ones, once within a file system and once
 * across two, where a rename cannot do the job and a copy is needed. Each test fills the staging
 * folder, calls MoveStagedFiles() and looks at content, permissions and what stayed behind.
 */
#include <gmock/gmock.h>

#include "shared/Staging.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestHome.h"

namespace mirvale::test {
namespace {

namespace fs = std::filesystem;

int Mode(const Path& path) {
    return static_cast<int>(fs::status(path).permissions());
}

void PutFileWithMode(const Path& path, std::string_view content, int mode) {
    PutFile(path, content);
    fs::permissions(path, static_cast<fs::perms>(mode));
}

// The parameter puts the program folder on another file system than the staging folders.
class Staging : public testing::TestWithParam<bool> {
protected:
    // The program folder may lie in /dev/shm, outside the test's home, so it is removed here.
    ~Staging() override { fs::remove_all(programs); }

    const Path data = TestHome() / "data";
    // Built from `data`, which therefore has to be declared first: members are initialized in
    // order of declaration.
    const Path staged = GetStagingFolder(data, UpdateKind::Program);
    const Path programs = (GetParam() ? Path("/dev/shm") : TestHome()) / (TestHome().filename().string() + "-programs");
};

TEST_P(Staging, FilesKeepThePermissionsOfThoseThatTheyReplace) {
    PutFileWithMode(programs / "phone", "old", 0550);
    PutFileWithMode(data / "book", "old", 0400);
    PutFileWithMode(staged / "phone", "new", 0644);
    PutFileWithMode(staged / "new tool", "\177ELF", 0640);
    PutFileWithMode(staged / "skin.bmp", "BM", 0644);
    PutFile(staged / "folder/untouched", "");
    PutFileWithMode(GetStagingFolder(data, UpdateKind::Data) / "book", "#!new", 0644);

    EXPECT_TRUE(MoveStagedFiles(data, programs));
    EXPECT_EQ(FileContent(programs / "phone"), "new");
    // The replaced file's 0550 counts, not the staged 0644, and the owner gains write permission:
    // 0550 becomes 0750. In the same way the book goes from 0400 to 0600.
    EXPECT_EQ(Mode(programs / "phone"), 0750);
    // Nothing is replaced here, so the staged 0640 is the base. The ELF mark adds execute wherever
    // read is set, which makes 0750; the bitmap stays as it was.
    EXPECT_EQ(Mode(programs / "new tool"), 0750);
    EXPECT_EQ(Mode(programs / "skin.bmp"), 0644);
    EXPECT_EQ(Mode(data / "book"), 0600);
    EXPECT_TRUE(fs::exists(staged / "folder/untouched"));
    EXPECT_FALSE(MoveStagedFiles(data, programs)) << "nothing is staged any more";
}

TEST_P(Staging, AFailedMoveLeavesBothFilesAndTheRestGoesOn) {
    const std::string big(20'000, 'x');
    PutFile(programs / "blocked/by a folder", "");
    PutFileWithMode(programs / "big", "old", 0755);
    PutFile(staged / "blocked", "new");
    PutFile(staged / "big", big);
    PutFile(staged / "small", "new");
    {
        // The limit is 10,000 bytes for a file of 20,000. A rename needs no room and succeeds, a
        // copy breaks off halfway, and "small" fits either way.
        const CFullDisk disk(big.size() / 2);
        EXPECT_TRUE(MoveStagedFiles(data, programs));
    }

    EXPECT_THAT(LogText(), testing::HasSubstr("MOVE ERROR:" + (staged / "blocked").string()));
    EXPECT_EQ(FileContent(staged / "blocked"), "new");
    // Only a copy needs room.
    EXPECT_NE(FileContent(programs / "big") == big, FileContent(staged / "big") == big);
    EXPECT_THAT(FileContent(programs / "big"), testing::AnyOf("old", big));
    EXPECT_EQ(Mode(programs / "big"), 0755);
    // A partial copy left under another name would show up in this list. The folder "blocked" is
    // not a plain file and so does not.
    EXPECT_THAT(ListPlainFiles(programs), testing::ElementsAre(programs / "big", programs / "small"));
}

// Whoever can write into the staging folder must not reach through it a file of the user's that lies elsewhere.
TEST_P(Staging, ALinkAmongTheStagedFilesIsLeftWhereItIs) {
    const Path secret = TestHome() / "secret";
    PutFileWithMode(secret, "private", 0600);
    PutFileWithMode(programs / "phone", "old", 0755);
    fs::create_directories(staged);
    fs::create_symlink(secret, staged / "phone");

    EXPECT_FALSE(MoveStagedFiles(data, programs));
    EXPECT_FALSE(fs::is_symlink(programs / "phone"));
    EXPECT_EQ(FileContent(programs / "phone"), "old");
    // Giving the staged entry the replaced file's 0755 through the link would have opened the
    // private file to others.
    EXPECT_EQ(Mode(secret), 0600);
    EXPECT_EQ(FileContent(secret), "private");
}

INSTANTIATE_TEST_SUITE_P(, Staging, testing::Bool(),
                         [](const auto& each) { return each.param ? "AcrossFileSystems" : "OnOneFileSystem"; });

}  // namespace
}  // namespace mirvale::test

/*
 * Checks the small helpers for addresses, quoted lists and paths. The address and list tests
 * compare plain results, while the path tests build real folders below TestHome(). The last test
 * is the longest: it sets up a new and an already filled data folder, sends both through the same
 * writes and then compares the mode of each entry.
 */
#include <gmock/gmock.h>
#include <sys/stat.h>

#include "shared/Address.h"
#include "shared/Paths.h"
#include "shared/Strings.h"
#include "tests/support/TestHome.h"

namespace mirvale::test {
namespace {

using testing::ElementsAre;

TEST(Address, SplitsWhatItCanAndLeavesTheRest) {
    const std::string suffix(SERVICE_DOMAIN_SUFFIX);
    const struct {
        std::string address;
        bool whole;
        std::string user, sub;
    } cases[] = {
        {ComposeAddress("taro", "east"), true, "taro", "east"},
        {"taro@east", false, "taro", "?"},
        {"taro" + suffix, false, "?", "?"},
        {"@east" + suffix, false, "east" + suffix, "?"},
        {"@@taro@east" + suffix, true, "taro", "east"},
        {"@", false, "", "?"},
        {ComposeAddress("taro", ""), false, "?", "?"},
    };
    for (const auto& c : cases) {
        // The question marks are sentinels: where a case expects "?", SplitAddress() must not have
        // written to that output. For "@" the user becomes empty while the sub part stays
        // untouched.
        std::string user = "?";
        std::string sub = "?";
        EXPECT_EQ(SplitAddress(c.address, user, sub), c.whole) << c.address;
        EXPECT_EQ(std::tie(user, sub), std::tie(c.user, c.sub)) << c.address;
    }
}

TEST(Strings, QuotesHideDelimitersAndBecomeBlanks) {
    EXPECT_THAT(SplitQuotedString("", ','), ElementsAre(""));
    EXPECT_THAT(SplitQuotedString("a, b ,", ','), ElementsAre("a", "b", ""));
    // A quote turns into a blank, and blanks at the ends of a field are trimmed. So b"c"d gives "b
    // c d", while the outer quotes of the first field vanish and its comma does not split.
    EXPECT_THAT(SplitQuotedString("\"a,表\",b\"c\"d", ','), ElementsAre("a,表", "b c d"));
}

TEST(Paths, FoldersAreMadeWithTheirParentsButNotOverAFile) {
    EXPECT_TRUE(CreateDirectories(TestHome() / "a/b/c/"));
    EXPECT_FALSE(FileExists(TestHome() / "a/b"));
    PutFile(TestHome() / "file", "");
    EXPECT_FALSE(CreateDirectories(TestHome() / "file"));
}

TEST(Paths, PartnerNameCannotLeadTheChatLogElsewhere) {
    // The slashes become underscores, so the dots that remain are part of one file name and no
    // longer steps to a parent folder.
    EXPECT_EQ(GetChatLogPath(TestHome(), "x/../../y"), TestHome() / "ChatLog/Chat_x_.._.._y.log");
}

TEST(Paths, TheDataFolderIsTheUsersAloneWhetherNewOrLeftOpenByAnEarlierVersion) {
    namespace fs = std::filesystem;
    // A fixed umask makes the expected modes independent of the shell that starts the tests. It
    // belongs to the whole process, hence the restore at the end.
    const mode_t usualMask = umask(022);
    // This looks at a link itself and not at its target, which is why links are expected to show
    // 0777 below.
    const auto mode = [](const Path& path) { return static_cast<int>(fs::symlink_status(path).permissions()); };
    const Path fresh = TestHome() / "new/Kelvor/Mirvale2";
    const Path earlier = TestHome() / "earlier";
    PutFile(earlier / "MyPhoneBook.menu", "book");
    PutFile(earlier / "History/MirvaleHistory.csv", "history");
    PutFile(earlier / "ChatLog/Chat_hanako.log", "chat");
    PutFile(earlier / "ff-helper", "#!/bin/sh\n");
    fs::permissions(earlier / "ff-helper", fs::perms(0755));
    for (const Path& folder : {earlier, earlier / "History", earlier / "ChatLog"})
        fs::permissions(folder, fs::perms(0755));
    const Path open = TestHome() / "open";
    PutFile(open / "outside", "");
    fs::permissions(open, fs::perms(0755));
    fs::create_symlink(open / "outside", earlier / "link");

    for (const Path& folder : {fresh, earlier}) {
        SCOPED_TRACE(folder);
        ASSERT_TRUE(CreateDataFolder(folder));
        // What the phone writes there afterwards, in each way that it writes.
        ASSERT_TRUE(WriteFileAtomically(GetMyPhoneBookPath(folder), AsBytes("book")));
        ASSERT_TRUE(AppendToFile(GetHistoryPath(folder), AsBytes("call")));
        ASSERT_TRUE(AppendToFile(GetChatLogPath(folder, "taro"), AsBytes("hello")));
        ASSERT_TRUE(CreateDirectories(folder / "TEMP/PROGRAM"));
        ASSERT_TRUE(CLockedFile(folder / "TEMP/PROGRAM/Mirvale2Vesperin").Append(AsBytes("new")));

        EXPECT_EQ(mode(folder), 0700);
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const int expected = entry.is_symlink() ? 0777 : entry.is_directory() ? 0700 : 0600;
            // The helper starts at 0755 and must keep the owner's execute bit while group and
            // others lose theirs, which gives 0700 instead of the 0600 of other files.
            EXPECT_EQ(mode(entry.path()), entry.path().filename() == "ff-helper" ? 0700 : expected) << entry.path();
        }
    }
    EXPECT_EQ(mode(open / "outside"), 0644) << "a link leads out of the data folder";
    // Elsewhere the umask still decides.
    ASSERT_TRUE(WriteFileAtomically(open / "recording.mp4", AsBytes("")));
    // A file is created with 0666 at most, and the umask 022 takes the write bits of group and
    // others away, leaving 0644.
    EXPECT_EQ(mode(open / "recording.mp4"), 0644);
    umask(usualMask);
}

}  // namespace
}  // namespace mirvale::test

/*
 * Checks the files behind the home helper: items grouped into classes, lists of settings, values
 * in an ini file and a list of copies still to be made. Text goes to disk in code page 932, so the
 * tests use awkward characters, quotes and line breaks and compare the bytes on disk as well as
 * what is read back. The list of copies takes its idea of old from the clock and keeps its file up
 * to date by itself.
 */
#include "MirvaleCommon/books/FileHomeHelper.h"
#include "MirvaleCommon/books/HomeHelperIni.h"
#include "MirvaleCommon/books/HomeHelperNotCopylist.h"
#include "MirvaleCommon/books/HomeHelperSettings.h"
#include "shared/Paths.h"
#include "tests/MirvaleCommon/books/Images.h"
#include "tests/support/ManualClock.h"

namespace mirvale::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

TEST(HomeHelper, ItemsAreLoadedIntoTheirClassesAndSavedInClassOrder) {
    // The line break and the #lines behind it stand inside quotes, so they belong to the field and
    // start no comment.
    const std::string third = "3,\"" + AWKWARD_932 + "\",k,\"two\r\n#lines\",\"d\"\r\n";
    const std::string first = "1,\"one\",k,\"\",\"\"\r\n";
    PutFile(DataFile(), "#comment\r\n" + third + "\r\n0,none\r\n:,none\r\n" + first);
    CFileHomeHelper items;
    ASSERT_TRUE(items.Load(DataFile()));
    EXPECT_EQ(items.GetClsName(1), "one");
    EXPECT_EQ(items.GetClsName(2) + items.GetClsName(10), "");

    // No class is selected after Load, so AddItem has nowhere to go and the count is 0. SetClass
    // returns the class selected before; a refused number such as 0 or 10 leaves the selection
    // alone, which is why SetClass(3) returns 5.
    EXPECT_EQ(items.AddItem({.nClass = 1}), -1);
    EXPECT_EQ(items.GetCount(), 0);
    EXPECT_EQ(items.SetClass(5), 0);
    EXPECT_EQ(items.SetClass(0), -1);
    EXPECT_EQ(items.SetClass(10), -1);
    EXPECT_EQ(items.SetClass(3), 5);
    EXPECT_EQ(items.GetItem(0), (T_HOMEHELPER_ITEM{3, AWKWARD, "k", "two\r\n#lines", "d"}));

    ASSERT_TRUE(items.Save(DataFile()));
    EXPECT_EQ(FileContent(DataFile()), first + third);
}

TEST(HomeHelper, ItemsAreUpdatedByKeySwappedAndRenamed) {
    CFileHomeHelper items;
    items.SetClass(1);
    // UpdateItem goes by the class it is given, not by the selected one, and returns the position
    // of the item or -1. An unknown key is appended, a known one gets the new text.
    EXPECT_EQ(items.UpdateItem(2, "old", "a", "first"), 0);
    EXPECT_EQ(items.UpdateItem(2, "old", "b,\"c", "second"), 1);
    EXPECT_EQ(items.UpdateItem(2, "old", "b,\"c", "new\nline"), 1);
    EXPECT_EQ(items.UpdateItem(10, "old", "a", "nowhere"), -1);
    EXPECT_EQ(items.SetClass(2), 1);

    EXPECT_FALSE(items.ChangeItem(1, 1) || items.ChangeItem(0, 2) || items.ChangeItem(-1, 0));
    EXPECT_TRUE(items.ChangeItem(0, 1));
    items.SetClsName("name");
    ASSERT_TRUE(items.Save(DataFile()));
    EXPECT_EQ(FileContent(DataFile()), "2,\"name\",\"b, c\",\"new\r\nline\",\"\"\r\n2,\"name\",a,\"first\",\"\"\r\n");
}

TEST(HomeHelper, SettingsKeepCommentsAndReadAnOpenQuoteToTheEnd) {
    PutFile(DataFile(), "dropped\r\n#1,\"" + AWKWARD_932 + "\"\r\n2,\"open\r\nend");
    CFileHomeHelperWorkerSetting workers;
    ASSERT_TRUE(workers.Load(DataFile()));
    // Unlike in the file of items, # starts no comment here. Index 0 holds the first line, which
    // the limit of 2 below leaves out.
    EXPECT_EQ(workers.GetItem(1), (T_HOMEHELPER_WORKER_SETTING{"#1", AWKWARD}));
    EXPECT_EQ(workers.GetItem(2), (T_HOMEHELPER_WORKER_SETTING{"2", "open\r\nend"}));
    workers.SetItem(2, {"i\nd", "n"});
    ASSERT_TRUE(workers.Save(DataFile(), 2));
    EXPECT_EQ(FileContent(DataFile()), "#1,\"" + AWKWARD_932 + "\"\r\n\"i\r\nd\",\"n\"\r\n");

    CFileHomeHelperItemSetting settings;
    settings.AddItem({"id", AWKWARD, "x" + Repeat("表", 70)});
    ASSERT_TRUE(settings.Save(DataFile(), 1) && settings.Load(DataFile()));
    // 表 takes two bytes, the second of them a backslash. With the x, 63 of them make 127 bytes and
    // a 64th would make 129, so the rest are cut.
    EXPECT_EQ(FileContent(DataFile()), "id,\"" + AWKWARD_932 + "\",\"x" + Repeat("\x95\x5C", 63) + "\"\r\n");
    EXPECT_EQ(settings.GetItem(0), (T_HOMEHELPER_ITEM_SETTING{"id", AWKWARD, "x" + Repeat("表", 63)}));
}

TEST(HomeHelper, AnItemWithAnOpenQuoteDoesNotSwallowTheClassesSavedBehindIt) {
    PutFile(DataFile(), "2,\"two\"\r\n1,\"cut off");
    CFileHomeHelper items;
    // Class 1 is saved ahead of class 2, so if its quote stayed open, the second Load would read
    // class 2 as part of the name.
    ASSERT_TRUE(items.Load(DataFile()) && items.Save(DataFile()) && items.Load(DataFile()));
    EXPECT_EQ(items.GetClsName(1), "cut off");
    EXPECT_EQ(items.GetClsName(2), "two");
}

TEST(HomeHelperIni, ValuesAreWrittenAmongThoseOfOthers) {
    PutFile(DataFile(), "; note\r\n[setting]\r\nOther=1\r\n\r\n[MORE]\r\nDefault=theirs\r\n");
    const CFileHomeHelperGroup group(DataFile());
    EXPECT_EQ(group.GetGroup(), "");
    ASSERT_TRUE(group.SetGroup("old") && group.SetGroup(AWKWARD));
    // The line feed has to become a blank, or the value would add a PassWord line of its own. The
    // entry belongs in [setting] and must leave the key of the same name in [MORE] alone.
    ASSERT_TRUE(CFileHomeHelper::SaveIniHomeHelperDefault(DataFile(), "a\nPassWord=b"));
    EXPECT_EQ(FileContent(DataFile()),
              "; note\r\n[setting]\r\nOther=1\r\nDefault=a PassWord=b\r\n\r\n[MORE]\r\nDefault=theirs\r\n"
              "[HOMEHELPER]\r\nGROUP=" +
                  AWKWARD_932 + "\r\n");
    EXPECT_EQ(group.GetGroup(), AWKWARD);
    EXPECT_EQ(CFileHomeHelper::LoadIniHomeHelperDefault(DataFile()), "a PassWord=b");

    // In code page 932 these two happen to be valid UTF-8 as well.
    const CFileHomeHelperGroup fresh(TestHome() / "new.ini");
    ASSERT_TRUE(fresh.SetGroup("ﾃｽ"));
    EXPECT_EQ(fresh.GetGroup(), "ﾃｽ");
}

TEST(HomeHelperIni, PasswordInTheClearIsReadButNeverWritten) {
    PutFile(DataFile(), "[SETTING]\r\nPassWord=open sesame\r\n");
    EXPECT_EQ(CFileHomeHelper::LoadIni(DataFile()), "open sesame");

    const std::string password = AWKWARD + Repeat("open sesame", 22);
    ASSERT_TRUE(CFileHomeHelper::SaveIni(DataFile(), password));
    EXPECT_THAT(FileContent(DataFile()), Not(HasSubstr("open sesame")));
    EXPECT_EQ(CFileHomeHelper::LoadIni(DataFile()), password);
}

// The clock stands in November 2023.
class NotCopyList : public testing::Test {
protected:
    // Has to be declared before the list, which is built from it.
    CManualClock clock;
    CFileHomeHelperNotCopylist list{clock};
};

TEST_F(NotCopyList, OldEntriesAreDroppedAndASourceIsListedOnce) {
    PutFile(DataFile(), "202309,old,x\r\n202310,a,b\r\n202311,too,many,fields\r\n");
    ASSERT_TRUE(list.Load(DataFile()));
    // Load rewrites the file. With the clock in November, October stays as the previous month,
    // September goes, and so does the line with too many fields.
    EXPECT_EQ(FileContent(DataFile()), "202310,a,b\r\n");
    // The source is on the list already, so its target stays b and the count stays 1.
    EXPECT_EQ(list.Add("a", "other"), 1);
    EXPECT_EQ(list.Add("c,d", AWKWARD), 2);
    EXPECT_EQ(FileContent(DataFile()), "202310,a,b\r\n202311,\"c,d\"," + AWKWARD_932 + "\r\n");
}

TEST_F(NotCopyList, FailedCopyIsTriedAgainAfterARestart) {
    const Path source = TestHome() / (AWKWARD + ",1"), share = TestHome() / "share", locked = TestHome() / "locked";
    PutFile(source, "report");
    PutFile(TestHome() / "second", "new");
    PutFile(locked, "old");
    fs::permissions(locked, fs::perms::owner_read);
    EXPECT_FALSE(list.Load(DataFile()));
    list.Add(source, share / "copy");
    list.Add(TestHome() / "gone", TestHome() / "never");
    list.Add(TestHome() / "second", locked);
    // Only the copy into the missing folder stays on the list. A source that is gone is given up,
    // and a read-only target is made writable and overwritten.
    EXPECT_EQ(list.Copy(), 1);
    EXPECT_EQ(FileContent(locked), "new");
    EXPECT_EQ(fs::status(locked).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    fs::create_directory(share);
    CFileHomeHelperNotCopylist restarted(clock);
    ASSERT_TRUE(restarted.Load(DataFile()));
    EXPECT_EQ(restarted.Copy(), 0);
    EXPECT_EQ(FileContent(share / "copy"), "report");
    EXPECT_EQ(FileContent(DataFile()), "");
}

TEST_F(NotCopyList, DeletesOnlyDatedListsBeforeThePreviousMonth) {
    // Counted back from November 2023, October is the last month kept. The date may have six or
    // eight digits, and the extension may be in either case.
    const std::pair<const char*, bool> stays[] = {{"Data_202309.csv", false}, {"a_b_20160105.CSV", false},
                                                  {"Data_202310.csv", true},  {"Data_x.csv", true},
                                                  {"Data_2.csv", true},       {"Data_201601.txt", true}};
    // A path to a file stands for its folder, and that file need not exist.
    for (const Path& given : {TestHome(), TestHome() / "Any.CSV"}) {
        for (const auto& file : stays) PutFile(TestHome() / file.first, "");
        list.OldFileDelete(given);
        for (const auto& [name, kept] : stays) EXPECT_EQ(FileExists(TestHome() / name), kept) << name;
    }
}

}  // namespace
}  // namespace mirvale::test

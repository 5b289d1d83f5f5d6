/*
 * Tests atomic file replacement, INI reading, protected text and named locks on real files in the
 * test home. Several tests look at what is left behind on disk as well as at the result of the
 * call.
 */
#include <gtest/gtest.h>

#include "platform/DataProtection.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/NamedLock.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FullDisk.h"
#include "tests/support/Wait.h"

namespace mirvale::test {
namespace {

namespace fs = std::filesystem;

TEST(AtomicFile, FullDiskLeavesTheOldFileAndNoLitter) {
    const Path path = TestHome() / "data/book";
    PutFile(path, "old");
    {
        const CFullDisk full(4);
        EXPECT_FALSE(WriteFileAtomically(path, AsBytes("much newer")));
    }
    EXPECT_EQ(FileContent(path), "old");
    // A single entry means that the failed write left no temporary file beside the old one.
    EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), {}), 1);
}

TEST(AtomicFile, ReplacesWhatALinkPointsToAndKeepsItsMode) {
    PutFile(TestHome() / "real", "old");
    fs::permissions(TestHome() / "real", fs::perms::owner_all);
    // The link's text is relative, so it has to be resolved from the link's own folder and not
    // from the working directory.
    fs::create_symlink("real", TestHome() / "link");
    ASSERT_TRUE(WriteFileAtomically(TestHome() / "link", AsBytes("new")));
    EXPECT_EQ(FileContent(TestHome() / "real"), "new");
    EXPECT_EQ(fs::status(TestHome() / "real").permissions(), fs::perms::owner_all);
}

TEST(IniFile, ReadsHandWrittenValuesInEitherEncoding) {
    const std::string text = "; note\r\n[Service]\r\n url = http://h/a,b;c=d \r\nNAME=\"表 \"\r\n[Other]\r\nonly=1\r\n";
    // The third form drops the first eight characters, which are the whole line "; note" with its
    // line end, so that the byte order mark touches "[Service]".
    for (const std::string& content : {text, ToCp932(text), "\xEF\xBB\xBF" + text.substr(8)}) {
        PutFile(TestHome() / "a.ini", content);
        const CIniFile ini(TestHome() / "a.ini");
        EXPECT_EQ(ini.Get("SERVICE", "URL"), "http://h/a,b;c=d");
        // Quotes keep the space at the end of a value, while the unquoted url loses the spaces
        // around it.
        EXPECT_EQ(ini.Get("SERVICE", "NAME"), "表 ");
        EXPECT_EQ(ini.Get("SERVICE", "only", "none"), "none");
    }
}

TEST(DataProtection, OnlyTheUntouchedTextOpensAndOnlyWithItsKey) {
    const std::string stored = ProtectText("ひみつ").value();
    EXPECT_EQ(UnprotectText(stored), "ひみつ");
    EXPECT_NE(ProtectText("ひみつ"), stored);
    EXPECT_EQ(UnprotectText(ProtectText("").value()), "");

    std::string changed = stored;
    // Picks a letter that differs from the one in place, so the text is changed whatever it was.
    changed[20] = changed[20] == 'A' ? 'B' : 'A';
    EXPECT_EQ(UnprotectText(changed), std::nullopt);
    EXPECT_EQ(UnprotectText(stored.substr(0, 24)), std::nullopt);

    const Path key = MakerConfigFolder() / "protection.key";
    EXPECT_EQ(fs::status(key).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    fs::remove(key);
    // With the key file gone, protecting a text still works, but under another key, so the earlier
    // text no longer opens.
    ASSERT_TRUE(ProtectText("another user's"));
    EXPECT_EQ(UnprotectText(stored), std::nullopt);
}

TEST(NamedLock, HasOneHolderAndIsNotInherited) {
    std::optional<CNamedLock> lock = CNamedLock::TryAcquire("ONE");
    ASSERT_TRUE(lock);
    EXPECT_FALSE(CNamedLock::TryAcquire("ONE"));
    EXPECT_TRUE(CNamedLock::TryAcquire("TWO"));

    // The child starts while the lock is held and outlives its release. Had it inherited the lock,
    // ONE would stay taken for as long as the child sleeps.
    const CChildProcess child("sleep", {"60"});
    lock.reset();
    EXPECT_TRUE(Eventually([] { return CNamedLock::TryAcquire("ONE").has_value(); }));
}

}  // namespace
}  // namespace mirvale::test

#include <gmock/gmock.h>

#include "shared/Settings.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestHome.h"

namespace mirvale::test {
namespace {

using testing::HasSubstr;
using testing::Not;

Path StorePath() {
    return TestHome() / ".config/Kelvor/shared_tests.conf";
}

TEST(Settings, NewUserGetsTheDefaultsAndNoFile) {
    EXPECT_EQ(GetUserId(), "no user id");
    EXPECT_EQ(GetUserPw(), "");
    EXPECT_EQ(GetCapSize(), (CaptureSize{320, 240}));
    EXPECT_EQ(GetAppVersion(), 0x10000);
    EXPECT_EQ(GetDataFolderPath(), TestHome() / ".local/share/Kelvor/Mirvale2");
    EXPECT_FALSE(exists(StorePath()));
}

TEST(Settings, ValuesLandInTheirSectionsOfAPrivateFile) {
    ASSERT_TRUE(SetClientName("@表, \"太郎\";") && SetCapDevice("second", 2) && SetChatFontHeight(-13));
    EXPECT_EQ(GetClientName(), "@表, \"太郎\";");
    EXPECT_EQ(GetCapDevice(), "");
    EXPECT_EQ(GetChatFontHeight(), -13);
    EXPECT_THAT(FileContent(StorePath()),
                HasSubstr("[CHAT]\nCHAT_FONT_HEIGHT=-13\n\n[SETTING]\nCAP_DEVICE_2=second\n"));
    EXPECT_EQ(status(StorePath()).permissions(), std::filesystem::perms(0600));
}

TEST(Settings, PasswordInClearIsReadAndThenStoredProtected) {
    PutFile(StorePath(), "[SETTING]\nUSER_PW=open-sesame\n");
    EXPECT_EQ(GetUserPw(), "open-sesame");
    ASSERT_TRUE(SetUserPw("open-sesame"));
    EXPECT_THAT(FileContent(StorePath()), Not(HasSubstr("sesame")));
    EXPECT_EQ(GetUserPw(), "open-sesame");
}

TEST(Settings, AChangeFromOutsideIsSeenByTheNextRead) {
    EXPECT_EQ(GetUserId(), "no user id");
    for (const std::string id : {"taro", "hanako"}) {
        PutFile(StorePath(), "[SETTING]\nUSER_ID=" + id + '\n');
        EXPECT_EQ(GetUserId(), id);
    }
}

TEST(Settings, FailedWriteLeavesTheOldValue) {
    ASSERT_TRUE(SetClientName("old"));
    const CFullDisk full(4);
    EXPECT_FALSE(SetClientName("new"));
    EXPECT_EQ(GetClientName(), "old");
}

}  // namespace
}  // namespace mirvale::test

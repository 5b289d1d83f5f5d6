#include <gmock/gmock.h>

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
        std::string user = "?";
        std::string sub = "?";
        EXPECT_EQ(SplitAddress(c.address, user, sub), c.whole) << c.address;
        EXPECT_EQ(std::tie(user, sub), std::tie(c.user, c.sub)) << c.address;
    }
}

TEST(Strings, QuotesHideDelimitersAndBecomeBlanks) {
    EXPECT_THAT(SplitQuotedString("", ','), ElementsAre(""));
    EXPECT_THAT(SplitQuotedString("a, b ,", ','), ElementsAre("a", "b", ""));
    EXPECT_THAT(SplitQuotedString("\"a,表\",b\"c\"d", ','), ElementsAre("a,表", "b c d"));
}

TEST(Paths, FoldersAreMadeWithTheirParentsButNotOverAFile) {
    EXPECT_TRUE(CreateDirectories(TestHome() / "a/b/c/"));
    EXPECT_FALSE(FileExists(TestHome() / "a/b"));
    PutFile(TestHome() / "file", "");
    EXPECT_FALSE(CreateDirectories(TestHome() / "file"));
}

TEST(Paths, PartnerNameCannotLeadTheChatLogElsewhere) {
    EXPECT_EQ(GetChatLogPath(TestHome(), "x/../../y"), TestHome() / "ChatLog/Chat_x_.._.._y.log");
}

}  // namespace
}  // namespace mirvale::test

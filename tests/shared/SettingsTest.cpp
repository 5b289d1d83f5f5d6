/*
 * Drives the settings accessors against a real ini file in the test's home and checks both sides:
 * what the getters return and which lines the file holds. Two tables pair each key with its
 * section, default and accessors, and one test walks them before and after writing. The other
 * tests cover what a table row cannot express, such as the protected password, edits from outside,
 * file permissions and a write that fails.
 */
#include <gmock/gmock.h>

#include <map>
#include <set>
#include <sstream>

#include "shared/Settings.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestHome.h"

namespace mirvale::test {
namespace {

using testing::HasSubstr;
using testing::Not;

// The file behind the accessors. Tests read it to see what was stored, and write it to play a user
// or another program that edits it.
Path StorePath() {
    return TestHome() / ".config/Kelvor/shared_tests.conf";
}

TEST(Settings, NewUserGetsTheDefaultsAndNoFile) {
    EXPECT_EQ(GetUserId(), "no user id");
    EXPECT_EQ(GetUserPw(), "");
    EXPECT_EQ(GetCapSize(), (CaptureSize{320, 240}));
    EXPECT_EQ(GetAppVersion(), 0x10000);
    EXPECT_EQ(GetDataFolderPath(), TestHome() / ".local/share/Kelvor/Mirvale2");
    // Reading defaults must not create the file; it comes into being with the first write.
    EXPECT_FALSE(exists(StorePath()));
}

// Every key with a getter of one value, as the settings have always been stored. Each row is written with a value of
// its own, so that two accessors that share a key, or a key in the wrong section, show.
struct IntKey {
    const char* section;
    const char* key;
    int fallback;
    int (*get)();
    // Null for a key that has no setter. The round trip skips such a row and expects its fallback
    // to the end.
    bool (*set)(int);
};

// The same for strings. Here each row has a setter, so the test calls it without a null check.
struct TextKey {
    const char* section;
    const char* key;
    const char* fallback;
    std::string (*get)();
    bool (*set)(Text);
};

// clang-format off
constexpr IntKey INT_KEYS[] = {
    {"SETTING", "GATEWAY_ENABLE",          0,       GetGatewayEnable,       SetGatewayEnable},
    {"SETTING", "RECORD_PERMIT",           0,       GetRecordPermit,        SetRecordPermit},
    {"SETTING", "RECORD_IMAGE_SEND",       0,       GetRecordImageSend,     SetRecordImageSend},
    {"SETTING", "RECORD_IMAGE_RECV",       0,       GetRecordImageRecv,     SetRecordImageRecv},
    {"SETTING", "RECORD_AUDIO_SEND",       0,       GetRecordAudioSend,     SetRecordAudioSend},
    {"SETTING", "RECORD_AUDIO_RECV",       0,       GetRecordAudioRecv,     SetRecordAudioRecv},
    {"SETTING", "HISTORY_MAX",             200,     GetHistoryMax,          nullptr},
    {"SETTING", "BACK_BUTTON",             1,       GetBackButton,          SetBackButton},
    {"SETTING", "GUIDANCE",                1,       GetGuidance,            SetGuidance},
    {"SETTING", "IMAGE_PROC",              1,       GetImageProc,           SetImageProc},
    {"SETTING", "AUDIO_PROC",              1,       GetAudioProc,           SetAudioProc},
    {"SETTING", "DSP_MODE",                0,       GetDspMode,             SetDspMode},
    {"SETTING", "CAP_VISIBLE",             1,       GetCapVisible,          SetCapVisible},
    {"SETTING", "BOOT_COUNT",              0,       GetBootCount,           SetBootCount},
    {"SYSTEM",  "APP_VERSION",             0x10000, GetAppVersion,          SetAppVersion},
    {"CHAT",    "CHAT_INPUT_TAB_CHAR_NUM", 4,       GetChatInputTabCharNum, nullptr},
    {"CHAT",    "CHAT_INPUT_ENTER_MODE",   0,       GetChatInputEnterMode,  SetChatInputEnterMode},
    {"CHAT",    "CHAT_DLG_SPLIT_POS",      600,     GetChatDlgSplitPos,     SetChatDlgSplitPos},
    {"CHAT",    "CHAT_DLG_HEIGHT",         480,     GetChatDlgHeight,       SetChatDlgHeight},
    {"CHAT",    "CHAT_DLG_WIDTH",          320,     GetChatDlgWidth,        SetChatDlgWidth},
    {"CHAT",    "CHAT_FONT_HEIGHT",        0,       GetChatFontHeight,      SetChatFontHeight},
    {"CHAT",    "CHAT_FONT_WEIGHT",        0,       GetChatFontWeight,      SetChatFontWeight},
    {"CHAT",    "CHAT_FONT_ITALIC",        0,       GetChatFontItalic,      SetChatFontItalic},
    {"CHAT",    "CHAT_FONT_UNDERLINE",     0,       GetChatFontUnderline,   SetChatFontUnderline},
    {"CHAT",    "CHAT_FONT_STRIKE_OUT",    0,       GetChatFontStrikeOut,   SetChatFontStrikeOut},
    {"CHAT",    "CHAT_FONT_CHAR_SET",      0,       GetChatFontCharSet,     SetChatFontCharSet},
    {"CHAT",    "CHAT_FONT_TEXT_COLOR",    0,       GetChatFontTextColor,   SetChatFontTextColor},
};

// CAP_DEVICE is missing because its setter also takes a number, which does not fit the pointer
// type. USER_PW is missing because its stored line does not show the text that was set.
constexpr TextKey TEXT_KEYS[] = {
    {"SETTING", "USER_ID",             "no user id", GetUserId,           SetUserId},
    {"SETTING", "CLIENT_NAME",         "no name",    GetClientName,       SetClientName},
    {"SETTING", "PUBLIC_NAME",         "",           GetPublicName,       SetPublicName},
    {"SETTING", "REC_DEVICE",          "",           GetRecDevice,        SetRecDevice},
    {"SETTING", "PLAY_DEVICE",         "",           GetPlayDevice,       SetPlayDevice},
    {"SETTING", "OUTSIDE_DEVICE",      "",           GetOutsideDevice,    SetOutsideDevice},
    {"CHAT",    "CHAT_FONT_FACE_NAME", "",           GetChatFontFaceName, SetChatFontFaceName},
};
// clang-format on

// The lines of each section of an ini file.
std::map<std::string, std::set<std::string>> Sections(const std::string& content) {
    std::map<std::string, std::set<std::string>> sections;
    std::string section;
    std::istringstream lines(content);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with('[')) {
            // Drops the two brackets: "[CHAT]" has 6 characters, so 4 are taken from index 1,
            // giving "CHAT".
            section = line.substr(1, line.size() - 2);
        } else if (!line.empty()) {
            // The whole KEY=value line is kept, in a set, so the order of keys within a section
            // does not matter to the comparison.
            sections[section].insert(line);
        }
    }
    return sections;
}

TEST(Settings, EveryKeyHasItsDefaultItsSectionAndItsOwnAccessors) {
    // The defaults can be seen only while nothing is stored, so these loops have to stay ahead of
    // the first setter.
    for (const IntKey& key : INT_KEYS) EXPECT_EQ(key.get(), key.fallback) << key.key;
    for (const TextKey& key : TEXT_KEYS) EXPECT_EQ(key.get(), key.fallback) << key.key;
    EXPECT_EQ(GetCapDevice(), "");

    std::vector<std::pair<std::string, std::string>> expected;
    for (int row = 0; const IntKey& key : INT_KEYS) {
        // The row is counted before the null check, so a value depends on the position alone and
        // the later loop can compute it again. HISTORY_MAX would get 1006 and is skipped;
        // BACK_BUTTON still gets 1007.
        const int value = 1000 + row++;
        if (!key.set) continue;
        ASSERT_TRUE(key.set(value)) << key.key;
        expected.emplace_back(key.section, Format("%s=%d", key.key, value));
    }
    for (int row = 0; const TextKey& key : TEXT_KEYS) {
        const std::string text = Format("text %d", row++);
        ASSERT_TRUE(key.set(text)) << key.key;
        expected.emplace_back(key.section, std::string(key.key) + '=' + text);
    }
    // The size is one setter over two keys. Width and height differ, so swapped keys would show.
    ASSERT_TRUE(SetCapSize({641, 481}) && SetCapDevice("camera"));
    expected.insert(
        expected.end(),
        {{"SETTING", "CAP_SIZE_WIDTH=641"}, {"SETTING", "CAP_SIZE_HEIGHT=481"}, {"SETTING", "CAP_DEVICE=camera"}});

    // Read after all the setters have run, so that a setter that damages the line of another key
    // is caught too.
    const auto sections = Sections(FileContent(StorePath()));
    for (const auto& [section, line] : expected) {
        // The section is looked up first because at() throws when it is missing, which would end
        // the test without naming the line.
        EXPECT_TRUE(sections.contains(section) && sections.at(section).contains(line)) << section << ": " << line;
    }
    // No getter is checked until all values are written. If two rows shared a key, the earlier one
    // would now return the later one's value.
    for (int row = 0; const IntKey& key : INT_KEYS) {
        const int value = 1000 + row++;
        EXPECT_EQ(key.get(), key.set ? value : key.fallback) << key.key;
    }
    for (int row = 0; const TextKey& key : TEXT_KEYS) EXPECT_EQ(key.get(), Format("text %d", row++)) << key.key;
    EXPECT_EQ(GetCapSize(), (CaptureSize{641, 481}));
    EXPECT_EQ(GetCapDevice(), "camera");

    // Nothing in the program writes these two, but a value put there by hand counts.
    PutFile(StorePath(), "[SETTING]\nHISTORY_MAX=50\n[CHAT]\nCHAT_INPUT_TAB_CHAR_NUM=2\n");
    EXPECT_EQ(GetHistoryMax(), 50);
    EXPECT_EQ(GetChatInputTabCharNum(), 2);
}

TEST(Settings, ValuesLandInTheirSectionsOfAPrivateFile) {
    // The name holds characters to which ini syntax can give a meaning, such as quotes, a comma
    // and a semicolon, and it must come back unchanged. The device goes to number 2, so the one
    // without a number stays empty.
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
    // Storing the very same password must still rewrite the entry. A setter that skipped unchanged
    // values would leave the clear text in the file.
    ASSERT_TRUE(SetUserPw("open-sesame"));
    EXPECT_THAT(FileContent(StorePath()), Not(HasSubstr("sesame")));
    EXPECT_EQ(GetUserPw(), "open-sesame");
}

TEST(Settings, AChangeFromOutsideIsSeenByTheNextRead) {
    EXPECT_EQ(GetUserId(), "no user id");
    // Two rounds are needed: the first shows that a new file is noticed, the second that a value
    // already read is not kept when the file changes.
    for (const std::string id : {"taro", "hanako"}) {
        PutFile(StorePath(), "[SETTING]\nUSER_ID=" + id + '\n');
        EXPECT_EQ(GetUserId(), id);
    }
}

TEST(Settings, FailedWriteLeavesTheOldValue) {
    ASSERT_TRUE(SetClientName("old"));
    // With room for 4 bytes not even the section header fits. The old value can survive only if
    // its file is not emptied before the new content is complete. The limit lasts to the end of
    // the test, so the final read runs under it as well.
    const CFullDisk full(4);
    EXPECT_FALSE(SetClientName("new"));
    EXPECT_EQ(GetClientName(), "old");
}

}  // namespace
}  // namespace mirvale::test

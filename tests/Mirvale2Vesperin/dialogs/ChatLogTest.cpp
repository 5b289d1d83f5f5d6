#include <gmock/gmock.h>

#include "Mirvale2Vesperin/dialogs/ChatLog.h"
#include "shared/Paths.h"
#include "shared/Settings.h"
#include "tests/support/TestHome.h"

namespace mirvale::test {
namespace {

// A full log of entries that are all as long as the new one, so that the room that is made ends exactly where an entry
// begins: that entry is the oldest that stays.
TEST(ChatLog, RoomIsMadeUpToTheEntryThatBeginsWhereTheCutFalls) {
    constexpr std::size_t ENTRY_SIZE = 1024;
    const auto entry = [](int number) {
        std::string text = Format("1\t2026/12/29 10:00:00\t%04d", number);
        return text + std::string(ENTRY_SIZE - text.size() - 2, 'x') + "\r\n";
    };
    std::string full;
    for (int number = 0; full.size() < CChatLog::MAX_CHAT_LOG_SIZE; ++number) full += entry(number);
    const CChatLog log("hanako@home");
    const Path file = GetChatLogPath(GetDataFolderPath(), "hanako_home");
    PutFile(file, full);

    // With its speaker, its time, two tabs and the line end it is as long as the others.
    log.Append(Speaker::User, "2026/12/29 11:00:00", std::string(ENTRY_SIZE - 24, 'y'));
    const std::string kept = FileContent(file);
    // Three quarters stay: the new entry, and before it the last 767 of the 1024 old ones.
    EXPECT_EQ(kept.size(), CChatLog::TRIMMED_CHAT_LOG_SIZE);
    EXPECT_TRUE(kept.starts_with(entry(1024 - 767))) << kept.substr(0, 30);
}

}  // namespace
}  // namespace mirvale::test

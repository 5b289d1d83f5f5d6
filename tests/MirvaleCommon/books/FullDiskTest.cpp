/*
 * Saves several kinds of data file on a disk that is made to be full and checks that the call
 * reports it and that the old file is untouched. The table turns the different save functions into
 * one kind of closure, so all go through the same steps: fail, compare, then succeed once there is
 * room.
 */
#include "MirvaleCommon/books/ExPhoneBook.h"
#include "MirvaleCommon/books/FileAttest.h"
#include "MirvaleCommon/books/FileHistory.h"
#include "MirvaleCommon/books/FileHomeHelper.h"
#include "MirvaleCommon/books/FileTimer.h"
#include "MirvaleCommon/books/MyPhoneBook.h"
#include "MirvaleCommon/books/ShorteningBook.h"
#include "MirvaleCommon/books/TerminalLogs.h"
#include "tests/MirvaleCommon/books/Images.h"
#include "tests/support/FullDisk.h"
#include "tests/support/ManualClock.h"

namespace mirvale::test {
namespace {

TEST(DataFiles, SaveOnAFullDiskFailsAndLeavesTheOldFile) {
    CManualClock clock;
    CFileHistory history;
    // An empty history saves as an empty file, which would need no room.
    history.AddItem({});
    CFileTimer timers(clock);
    timers.AddEditItem({});
    CFileHomeHelper items;
    items.UpdateItem(1, "class", "key", "text");

    const Path path = DataFile();
    const std::pair<Text, std::function<bool()>> saves[] = {
        {"own book", [&] { return CMyPhoneBook().Save(path); }},
        {"extension book", [&] { return CExPhoneBook().Save(path); }},
        {"history", [&] { return history.Save(path, 1); }},
        {"timer definitions", [&] { return timers.SaveEdit(path); }},
        {"home-helper items", [&] { return items.Save(path); }},
        {"home-helper ini", [&] { return CFileHomeHelper::SaveIniHomeHelperDefault(path, "value"); }},
        {"log", [&] { return CFileGoingOut(clock).Save(path); }},
        {"short-dial book", [&] { return CShorteningBook().Save(path); }},
        {"attestation", [&] { return CFileAttest().Save(path); }},
    };
    for (const auto& [name, save] : saves) {
        PutFile(path, "old");
        bool saved = false;
        {
            // The disk is full only while this object lives, so the block has to end before the
            // file is saved again.
            const CFullDisk full(8);
            saved = save();
        }
        EXPECT_FALSE(saved) << name;
        EXPECT_EQ(FileContent(path), "old") << name;
        EXPECT_TRUE(save()) << name;
    }
}

}  // namespace
}  // namespace mirvale::test

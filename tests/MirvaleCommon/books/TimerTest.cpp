/*
 * Runs CFileTimer against month files in the test home, with a manual clock so that waits and
 * dates are under control. Tests write files from Line(), whose text must agree with what
 * AddItemSave writes for Item(), then call the timer functions with the base path, from which the
 * month files are found. Besides the format they check that a failed, repeated or simultaneous
 * write loses no record.
 */
#include <thread>

#include "MirvaleCommon/books/FileTimer.h"
#include "shared/Paths.h"
#include "tests/MirvaleCommon/books/Images.h"
#include "tests/support/FullDisk.h"
#include "tests/support/ManualClock.h"

namespace mirvale::test {
namespace {

class Timers : public testing::Test {
protected:
    static Path Month(const std::string& month) { return TestHome() / ("MirvaleTimer_" + month + ".csv"); }

    static T_TIMER_ITEM Item(std::uint32_t id, const std::string& target = "room") {
        return {id, AWKWARD, SOME_TIME, SOME_TIME, target, "text", -2};
    }

    static std::string Line(int id, int done = 0) {
        return Format("%d,\"%s\",2017/03/21 09:05:07,2017/03/21 09:05:07,room,\"text\",-2,%d\r\n", id,
                      AWKWARD_932.c_str(), done);
    }

    const Path base = TestHome() / "MirvaleTimer.csv";
    CManualClock clock;
    // Must stay below the clock, which has to exist when the timers are built with it.
    CFileTimer timers{clock};
};

TEST_F(Timers, ItemsAreAppendedToTheirMonthAndNoTextSpills) {
    ASSERT_TRUE(timers.AddItemSave(Item(1), base));
    EXPECT_EQ(FileContent(Month("201703")), Line(1));
    // The quote becomes one space and the line break another, while the comma stays. Update below
    // gets the raw text and still finds the item, so it has to treat the text alike.
    ASSERT_TRUE(timers.AddItemSave(Item(UINT32_MAX, "a,b\"c\r\nd"), base));
    ASSERT_TRUE(timers.AddItemSave(Item(3), base));

    ASSERT_TRUE(timers.Load(base));
    EXPECT_EQ(timers.GetCount(), 3);
    EXPECT_EQ(timers.GetItem(1), Item(UINT32_MAX, "a,b c d"));
    EXPECT_EQ(timers.GetItem(2), Item(3));

    ASSERT_TRUE(timers.Update(base, SOME_TIME, UINT32_MAX, "a,b\"c\r\nd"));
    EXPECT_TRUE(timers.GetItem(1).value().bTimerDone);
}

TEST_F(Timers, AppendedItemIsWholeOrAbsentAndNeverJoinsAnUnfinishedRecord) {
    // Two of these endings leave a quote open, which would swallow a record simply put behind it.
    // The unfinished record loads as item 1, so the new one is expected as item 2.
    for (const char* unfinished : {"2,cut", "2,\"cut", "2,\"cut\r\n"}) {
        PutFile(Month("201703"), Line(1) + unfinished);
        {
            const CFullDisk full(Line(1).size() + 20);
            EXPECT_FALSE(timers.AddItemSave(Item(3), base));
        }
        EXPECT_EQ(FileContent(Month("201703")), Line(1) + unfinished);
        ASSERT_TRUE(timers.AddItemSave(Item(3), base) && timers.Load(base));
        EXPECT_EQ(timers.GetItem(2), Item(3)) << unfinished;
    }
}

TEST_F(Timers, LoadsNewestMonthFirstAndStopsAfterTheFileThatFillsTheList) {
    PutFile(Month("201701"), Line(1));
    // The record whose quoted name runs over two lines and the 989 after it make 990. The line
    // with # isn't counted, although it has eight columns.
    PutFile(Month("201703"), "#,,,,,,,\r\n3,\"con\r\ntinued\",,,,,,\r\n" + Repeat(Line(3), 989));
    PutFile(Month("201702"), Repeat(Line(2), 40));
    // The first record has seven columns instead of eight, and the good line after it isn't loaded
    // either, so this file adds nothing.
    PutFile(Month("201704"), "1,2,3,4,5,6,7\r\n" + Line(4));
    PutFile(Month("x"), Line(5));
    PutFile(TestHome() / "Other_201705.csv", Line(6));

    ASSERT_TRUE(timers.Load(base));
    // 990 from March and 40 from February. 990 is not enough to stop the loading but 1030 is, so
    // January stays unread.
    EXPECT_EQ(timers.GetCount(), 1030);
    EXPECT_EQ(timers.GetItem(0).value().szTimerName, "continued");
    EXPECT_EQ(timers.GetItem(1029), Item(2));

    EXPECT_TRUE(timers.Load(TestHome() / "missing/MirvaleTimer.csv"));
    EXPECT_FALSE(timers.Load(TestHome() / ".local/MirvaleTimer"));
}

TEST_F(Timers, UpdateMarksTheOneItemThatMatchesInEverything) {
    const std::string before = "# a long comment\r\n" + Line(1) + Line(2) + Line(2);
    PutFile(Month("201703"), before);
    // The weekday isn't in the file; it is worked out from the date, and a caller's value has to
    // agree with it.
    SYSTEMTIME wrongWeekday = SOME_TIME;
    wrongWeekday.nWeekday = 0;
    EXPECT_FALSE(timers.Update(base, wrongWeekday, 2, "room"));
    EXPECT_FALSE(timers.Update(base, SOME_TIME, 2, "Room"));
    {
        const CFullDisk full(10);
        EXPECT_FALSE(timers.Update(base, SOME_TIME, 2, "room"));
    }
    EXPECT_EQ(FileContent(Month("201703")), before);

    EXPECT_TRUE(timers.Update(base, SOME_TIME, 2, "room"));
    // The first of the two equal records is marked, and the rewrite drops the comment line.
    EXPECT_EQ(FileContent(Month("201703")), Line(1) + Line(2, 1) + Line(2));
}

TEST_F(Timers, FileInUseIsTriedFiveTimes) {
    PutFile(Month("201704"), Line(4));
    PutFile(Month("201703"), Line(3));
    const CLockedFile otherProgram(Month("201703"));
    const Millis start = clock.Now();
    EXPECT_FALSE(timers.Load(base));
    // Five tries have four waits of 50 ms between them, 200 ms in total. The newer April file was
    // read before that, hence the count of 1.
    EXPECT_EQ(clock.Now() - start, 4 * 50ms);
    EXPECT_EQ(timers.GetCount(), 1);

    EXPECT_FALSE(timers.SaveEdit(Month("201703")));
    EXPECT_FALSE(timers.AddItemSave(Item(1), base));
    EXPECT_FALSE(timers.Update(base, SOME_TIME, 3, "room"));
    EXPECT_EQ(FileContent(Month("201703")), Line(3));
}

TEST_F(Timers, NoItemIsLostToAnUpdateThatRunsAtTheSameTime) {
    constexpr int ITEMS = 300;
    PutFile(Month("201703"), Line(0));
    std::atomic<bool> done = false;
    // Update rewrites the file while AddItemSave appends to it. The thread has its own clock and
    // CFileTimer, so the two compete for the file and not for an object.
    std::thread updater([&] {
        CManualClock ownClock;
        while (!done) CFileTimer(ownClock).Update(base, SOME_TIME, 0, "room");
    });
    // A failed attempt adds 0 and is repeated, so the loop ends after exactly 300 successful
    // appends.
    for (int added = 0; added < ITEMS;) added += timers.AddItemSave(Item(1), base);
    done = true;
    updater.join();
    ASSERT_TRUE(timers.Load(base));
    EXPECT_EQ(timers.GetCount(), 1 + ITEMS);
}

TEST_F(Timers, InJanuaryDecemberIsTheOldestMonthKept) {
    clock.Advance(60 * 24h);  // to the middle of January 2024
    for (const char* month : {"202311", "202312", "202401", "2nd"}) PutFile(Month(month), "");
    PutFile(TestHome() / "MirvaleTimers_202001.csv", "");
    EXPECT_TRUE(timers.OldFileDelete(base));
    EXPECT_FALSE(FileExists(Month("202311")));
    // Left are December, January, "2nd", which is no month, and the file with another prefix.
    EXPECT_EQ(std::ranges::count_if(std::filesystem::directory_iterator(TestHome()),
                                    [](const Path& file) { return file.extension() == ".csv"; }),
              4);
}

TEST_F(Timers, DefinitionsAreFoundByNumberAndALaterLineOverridesItsColumns) {
    const _TIMER_EDIT_ITEM definition{1, AWKWARD, 2, "a,b", 7, "c", 3, "d"};
    timers.AddEditItem(definition);
    // Weekday 8 is out of range and is written as an empty column, while the 7 of the first
    // definition is kept.
    timers.AddEditItem({.nEditId = 2, .nEditWeekday = 8, .strEditText3 = "kept"});
    ASSERT_TRUE(timers.SaveEdit(DataFile()));
    const std::string saved = "1,\"" + AWKWARD_932 + "\",2,\"a,b\",7,c,3,\"d\"\r\n2,\"\",0,,,,-1,\"kept\"\r\n";
    EXPECT_EQ(FileContent(DataFile()), saved);

    // The second line for number 2 has just a name, so the text "kept" survives. Number 3 has no
    // further columns and gets the defaults.
    PutFile(DataFile(), saved + "#\r\n2,later\r\n3\r\n");
    ASSERT_TRUE(timers.LoadEdit(DataFile()));
    // The failed load leaves the definitions in place, as the checks below need them.
    EXPECT_FALSE(timers.LoadEdit(TestHome() / "missing"));
    EXPECT_EQ(timers.GetEditItem(1), definition);
    EXPECT_EQ(timers.GetEditItem(2), (_TIMER_EDIT_ITEM{.nEditId = 2, .strEditName = "later", .strEditText3 = "kept"}));
    EXPECT_EQ(timers.GetEditItem(3).value().nEditValue2, -1);
    EXPECT_FALSE(timers.GetEditItem(0));
}

}  // namespace
}  // namespace mirvale::test

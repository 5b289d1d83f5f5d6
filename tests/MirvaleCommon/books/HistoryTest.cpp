/*
 * Checks the text file of the call history: the line that a call becomes, the call that a line
 * becomes, and which lines a save keeps. Items come in through AddItem or Load and go out through
 * Save, so a round trip shows both directions.
 */
#include "MirvaleCommon/books/FileHistory.h"
#include "tests/MirvaleCommon/books/Images.h"

namespace mirvale::test {
namespace {

T_HISTORY_ITEM Call(const std::string& name, const std::string& address = "taro@a") {
    SYSTEMTIME end = SOME_TIME;
    end.nHour = 23;
    return {SOME_TIME, end, HISTORY_KIND_INCOMING, name, "", address, 330};
}

TEST(History, CallIsOneLineOfSevenColumns) {
    const T_HISTORY_ITEM call = Call(" \"a,b " + AWKWARD);
    CFileHistory history;
    EXPECT_EQ(history.AddItem(call), 0);
    ASSERT_TRUE(history.Save(DataFile(), 10));
    EXPECT_EQ(FileContent(DataFile()),
              "2017/03/21 09:05:07\t2\t \"a,b " + AWKWARD_932 + "\t\ttaro@a\t330\t2017/03/21 23:05:07\r\n");
    ASSERT_TRUE(history.Load(DataFile()));
    EXPECT_EQ(history.GetCount(), 1);
    EXPECT_EQ(history.GetItem(0), call);
}

TEST(History, PeersNameCannotForgeAColumnOrACall) {
    CFileHistory history;
    history.AddItem(Call("a\tb\r\nc\nd\re", "x\ty\nz"));
    // A name holds 64 bytes of code page 932, where ソ takes two: x and 31 of them make 63, and one
    // more would be cut in half.
    history.AddItem(Call("x" + Repeat("ソ", 40)));
    ASSERT_TRUE(history.Save(DataFile(), 10) && history.Load(DataFile()));
    EXPECT_EQ(history.GetCount(), 2);
    EXPECT_EQ(history.GetItem(0), Call("a b c d e", "x y z"));
    EXPECT_EQ(history.GetItem(1), Call("x" + Repeat("ソ", 31)));
}

TEST(History, SavesTheNewestLinesAsTheyCame) {
    PutFile(DataFile(), "1\r\n2\n3\r\n\r\nhalf a character \x95\r\nlast");
    CFileHistory history;
    ASSERT_TRUE(history.Load(DataFile()));
    // Six lines were read, the empty one included, so 0 to 5 are valid.
    for (const int index : {-1, 6}) {
        EXPECT_FALSE(history.RemoveItem(index) || history.SetItem(index, {}) || history.GetItem(index));
    }
    EXPECT_TRUE(history.RemoveItem(2));
    ASSERT_TRUE(history.Save(DataFile(), 4));
    EXPECT_EQ(FileContent(DataFile()), "2\r\n\r\nhalf a character \x95\r\nlast\r\n");
    // The limit of 4 left the oldest line out of the file, not out of memory.
    EXPECT_EQ(history.GetCount(), 5);

    ASSERT_TRUE(history.Save(DataFile(), -1));
    EXPECT_EQ(FileContent(DataFile()), "");
    EXPECT_FALSE(history.Load(TestHome() / "missing"));
    EXPECT_EQ(history.GetCount(), 0);
}

TEST(History, ReadsWhatItCanOfAnOddLine) {
    // An end time that is absent is taken from the start, as in the second case, but one that is
    // present and impossible, like 24:00:00, stays empty. A bad date or kind becomes the default,
    // and the rest of the line is still read.
    const std::pair<std::string, T_HISTORY_ITEM> cases[] = {
        {"", {}},
        {"2017/3/21 9:05:07\t4", {SOME_TIME, SOME_TIME, HISTORY_KIND_MISSED}},
        {"2017/02/30 09:05:07\tx\t" + std::string(70, 'n'), {.szName = std::string(64, 'n')}},
        {"2017/03/21 09:05:07\t\t\ts\t\t-4\t2017/03/21 24:00:00\textra",
         {.stStart = SOME_TIME, .szSpare = "s", .nDuration = -4}},
    };
    for (const auto& [line, item] : cases) EXPECT_EQ(T_HISTORY_ITEM::FromLine(line), item) << line;
}

}  // namespace
}  // namespace mirvale::test

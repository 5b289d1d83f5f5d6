/*
 * Checks the files of two comma-separated logs and two binary books against bytes written by hand.
 * The log tests save, compare the CP932 text, then load lines that are too short, too long or
 * partly unreadable. The binary tests share ExpectEveryCutToKeepTheWholeRecords, which relies on
 * 36 bytes of header followed by a count. A binary book that ends early fails to load but keeps
 * the whole records read so far.
 */
#include "MirvaleCommon/books/FileAttest.h"
#include "MirvaleCommon/books/ShorteningBook.h"
#include "MirvaleCommon/books/TerminalLogs.h"
#include "tests/MirvaleCommon/books/Images.h"

namespace mirvale::test {
namespace {

using testing::ElementsAre;

const std::string LOG_HEADER = ToCp932("#切断日時,名前,アドレス,備考\r\n");

TEST(PowerOffLog, CommaInANameShiftsNothing) {
    CFileStbOffLog log;
    log.Add({"taro@a", AWKWARD, SOME_TIME, ""});
    // The quote and the line break in the note each become a space, hence the two spaces after
    // "said" in the file. The comma in the name survives because the name is put in quotes.
    log.Add({"hana@a", "Sato, Hana", SOME_TIME, "said \"off\nnow"});
    ASSERT_TRUE(log.Save(DataFile()));
    EXPECT_EQ(FileContent(DataFile()), LOG_HEADER + "2017/03/21 09:05:07, " + AWKWARD_932 + ", taro@a, \r\n" +
                                           "2017/03/21 09:05:07, \"Sato, Hana\", hana@a, said  off now\r\n");

    PutFile(DataFile(), FileContent(DataFile()) + "only,three,fields\r\n");
    ASSERT_TRUE(log.Load(DataFile()));
    EXPECT_EQ(log.GetCount(), 2);
    // The file has no weekday, and loading leaves it 0 instead of working it out.
    SYSTEMTIME withoutWeekday = SOME_TIME;
    withoutWeekday.nWeekday = 0;
    EXPECT_EQ(log.GetItem(0).value().strOffName, AWKWARD);
    EXPECT_EQ(log.GetItem(1), (_T_STB_OFF_LOG{"hana@a", "Sato, Hana", withoutWeekday, "said  off now"}));
    EXPECT_FALSE(log.GetItem(-1) || log.GetItem(2) || log.RemoveAt(2));

    // A failed load also drops the items loaded before.
    EXPECT_FALSE(log.Load(TestHome() / "missing"));
    EXPECT_EQ(log.GetCount(), 0);
}

TEST(GoingOutLog, EachTextHasItsColumn) {
    // Seven columns make an item: the line of six is skipped, the line of seven empty ones counts
    // as item 0, and an eighth column is ignored.
    PutFile(DataFile(), LOG_HEADER + "t,1,2,3,4,5\r\n,,,,,,\r\n2017/03/xx,1,2,3,4,5," + AWKWARD_932 + ",extra\r\n");
    CFileGoingOut log;
    ASSERT_TRUE(log.Load(DataFile()));
    EXPECT_TRUE(log.RemoveAt(0));
    // The unreadable day stays 0 while year and month are kept. The sixth column lands in the
    // third member, ahead of columns three to five.
    EXPECT_EQ(log.GetItem(0), (_T_GOING_OUT_ITEM{{.nYear = 2017, .nMonth = 3}, "1", "5", "2", "3", "4", AWKWARD}));
    ASSERT_TRUE(log.Save(DataFile()));
    EXPECT_EQ(FileContent(DataFile()), LOG_HEADER + "2017/03/00 00:00:00,1,2,3,4,5," + AWKWARD_932 + "\r\n");
}

template <class Book>
void ExpectEveryCutToKeepTheWholeRecords(const std::string& header, const std::string& record) {
    const std::string file = header + Int(3) + Repeat(record, 3);
    for (std::size_t length = 0; length <= file.size(); ++length) {
        PutFile(DataFile(), file.substr(0, length));
        Book book;
        ASSERT_EQ(book.Load(DataFile()), length == file.size()) << length;
        // With records of 50 bytes, a cut at 139 leaves 99 after header and count, which is one
        // whole record.
        ASSERT_EQ(book.m_arrData.size(), length < 40 ? 0 : (length - 40) / record.size()) << length;
    }
}

template <class Book>
bool Loads(const std::string& file) {
    PutFile(DataFile(), file);
    return Book().Load(DataFile());
}

const std::string SHORT_DIAL_HEADER = Field("MirvaleShorteningBook", 32) + Int(1);
// The first text fills its 32 bytes without a closing zero. The second takes 31, as a 16th
// two-byte character would need 33.
const std::string SHORT_DIAL_RECORD =
    Int(-7) + Repeat(AWKWARD_932, 8) + Field("x" + Repeat("\x95\x5C", 15), 32) + Field("c", 64);

TEST(ShortDialBook, TextMayFillItsField) {
    CShorteningBook book;
    book.m_arrData = {{-7, 1, Repeat(AWKWARD, 8), "x" + Repeat("表", 20), "c"}};
    ASSERT_TRUE(book.Save(DataFile()) && book.Load(DataFile()));
    EXPECT_EQ(FileContent(DataFile()), SHORT_DIAL_HEADER + Int(1) + SHORT_DIAL_RECORD);
    EXPECT_THAT(book.m_arrData, ElementsAre(T_SHORTENING_DATA{-7, 0, Repeat(AWKWARD, 8), "x" + Repeat("表", 15), "c"}));

    book.Init();
    ASSERT_TRUE(book.Save(DataFile()));
    EXPECT_EQ(FileContent(DataFile()).size(), 40);
}

TEST(ShortDialBook, RefusesADamagedFile) {
    // The last byte of the magic counts here, while the attestation file below is accepted with a
    // different one.
    EXPECT_FALSE(Loads<CShorteningBook>(Field("MirvaleShorteningBook", 31) + "x" + Int(1) + Int(0)));
    EXPECT_FALSE(Loads<CShorteningBook>(Field("MirvaleShorteningBook", 32) + Int(2) + Int(0)));
    EXPECT_FALSE(Loads<CShorteningBook>(SHORT_DIAL_HEADER + Int(INT32_MAX)));
    ExpectEveryCutToKeepTheWholeRecords<CShorteningBook>(SHORT_DIAL_HEADER, SHORT_DIAL_RECORD);
}

const std::string ATTEST_HEADER = Field("MirvaleAttest", 32) + Int(1);
// Three numbers, a counted list of 4 and 5, then one entry made of four 16-bit numbers, a length
// of 10 and its bytes: 50 bytes together.
const std::string ATTEST_RECORD = Int(1) + Int(-2) + Int(3) + Int(2) + Int(4) + Int(5) +  //
                                  Int(1) + Int(6, 2) + Int(7, 2) + Int(8, 2) + Int(65535, 2) + Int(10) + "dddddddddd";

TEST(Attestation, RecordsAreNumberedByPositionAndCutToTheirLimits) {
    CFileAttest file;
    file.m_arrData = {{99, -2, 3, {4, 5}, {{{6, 7, 8, 65535}, Bytes(10, 'd')}}}};
    ASSERT_TRUE(file.Save(DataFile()));
    EXPECT_EQ(FileContent(DataFile()), ATTEST_HEADER + Int(1) + ATTEST_RECORD);
    EXPECT_EQ(FileContent(DataFile()).size(), 40 + 50);

    // Five numbers are cut to 4, 300 entries to 255 and 70 bytes to 64. The number becomes 2, the
    // place in the list.
    file.m_arrData.push_back(
        {0, 0, 0, {1, 2, 3, 4, 5}, std::vector(300, T_ATTEST_ENTRY{{1, 2, 3, 4}, Bytes(70, 'x')})});
    ASSERT_TRUE(file.Save(DataFile()) && file.Load(DataFile()));
    EXPECT_EQ(file.m_arrData.at(1),
              (T_ATTEST_DATA{2, 0, 0, {1, 2, 3, 4}, std::vector(255, T_ATTEST_ENTRY{{1, 2, 3, 4}, Bytes(64, 'x')})}));
}

TEST(Attestation, RefusesADamagedFile) {
    const std::string start = ATTEST_HEADER + Int(1) + Field("", 12);
    const std::string entry = Int(0) + Int(1) + Field("", 8);
    // Each count lies just outside its range: 5 numbers, 256 entries, 65 bytes, or -1. The 4000
    // zeros would be enough even for 256 entries of 12 bytes (3072), so it is the count that is
    // refused and not a short file.
    for (const std::string& counts : {Int(5), Int(-1), Int(0) + Int(256), entry + Int(65), entry + Int(-1)}) {
        EXPECT_FALSE(Loads<CFileAttest>(start + counts + Field("", 4000)));
    }
    EXPECT_TRUE(Loads<CFileAttest>(Field("MirvaleAttest", 31) + "x" + Int(1) + Int(0)));
    ExpectEveryCutToKeepTheWholeRecords<CFileAttest>(ATTEST_HEADER, ATTEST_RECORD);
}

}  // namespace
}  // namespace mirvale::test

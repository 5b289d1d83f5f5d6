/*
 * Builds phone book files byte by byte, loads them into CMyPhoneBook and CExPhoneBook, and checks
 * lookups, return values and the bytes written back. An image helper yields the plain bytes,
 * Encipher pads and encrypts them, and LoadImage puts the result in DataFile() and loads it.
 * Expected files come from the same helpers, so the field sizes in the images also decide the
 * sizes and offsets that the tests count on.
 */
#include <nettle/blowfish.h>

#include "MirvaleCommon/books/ExPhoneBook.h"
#include "MirvaleCommon/books/MyPhoneBook.h"
#include "shared/Address.h"
#include "shared/Paths.h"
#include "tests/MirvaleCommon/books/Images.h"

namespace mirvale::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Blowfish works on blocks of 8 bytes, so the image first grows with zeros to a multiple of 8:
// 1173 bytes become 1176. Blocks are enciphered in place and independently of each other, which is
// why a file cut short can still be read up to its last whole block.
std::string Encipher(std::string image, Text key = "Hp4Wz9Kfa2Nco") {
    image.resize((image.size() + 7) / 8 * 8);
    blowfish_ctx cipher;
    blowfish_set_key(&cipher, key.size(), AsBytes(key).data());
    auto* bytes = reinterpret_cast<std::uint8_t*>(image.data());
    blowfish_encrypt(&cipher, image.size(), bytes, bytes);
    return image;
}

template <class Book>
bool LoadImage(Book& book, const std::string& image) {
    PutFile(DataFile(), Encipher(image));
    return book.Load(DataFile());
}

std::string EntryImage(int parent, int no, int folder, int group, int ref) {
    return Int(parent) + Int(no) + Int(1) + Field(AWKWARD_932, 68) + Int(folder) + Int(group) + Int(ref) + Int(7) +
           Int(0);
}

std::string MyUserImage(int no, const std::string& address) {
    return Int(no) + Int(0) + Field(address, 129) + Field(AWKWARD_932, 65) + Int(0, 2);
}

std::string MyHeader(int version = 100) {
    return Field("MirvaleMyPhoneBook", 33) + Int(version);
}

// The tails of g and e are not zero, so a load that dropped them would show up when the saved copy
// is compared.
std::string MyImage() {
    return MyHeader() + Int(2) + MyUserImage(101, "taro@a") + MyUserImage(102, "hana@a") +  //
           Int(1) + Int(3) + Field("Group03", 68) + Int(9) + std::string(400, 'g') +        //
           Int(2) + EntryImage(0, 3, 1, 1, 101) + Field("", 20) + EntryImage(3, 102, 0, 0, 102) + std::string(20, 'e');
}

TEST(MyPhoneBook, LoadsAnImageMadeByHandAndSavesTheSameBytes) {
    CMyPhoneBook book;
    ASSERT_TRUE(LoadImage(book, MyImage()));

    EXPECT_EQ(book.GetName("hana@a"), AWKWARD);
    EXPECT_EQ(book.GetName("Hana@a"), "");
    EXPECT_EQ(book.m_arrGroup.at(0).szName, "Group03");
    EXPECT_EQ(
        T_BOOK_ENTRY(book.GetBookItem(3, 102).value()),
        (T_BOOK_ENTRY{.nParentNo = 3, .nNo = 102, .bVisible = true, .szName = AWKWARD, .nRefNo = 102, .nFolderNo = 7}));

    // An entry that isn't found leaves the list as it was, whereas the folder (0, 3) is found but
    // has no address, and the list comes back empty.
    std::vector<std::string> addresses{"stale"};
    EXPECT_FALSE(book.GetMirvaleAddress(0, 102, addresses));
    EXPECT_THAT(addresses, ElementsAre("stale"));
    EXPECT_TRUE(book.GetMirvaleAddress(3, 102, addresses));
    EXPECT_THAT(addresses, ElementsAre("hana@a"));
    EXPECT_FALSE(book.GetMirvaleAddress(0, 3, addresses));
    EXPECT_THAT(addresses, IsEmpty());

    ASSERT_TRUE(book.Save(TestHome() / "copy"));
    EXPECT_EQ(FileContent(TestHome() / "copy"), Encipher(MyImage()));
}

TEST(MyPhoneBook, NewBookHasTwentyHiddenFoldersAndNumbersGoOnAfterTheHighest) {
    CMyPhoneBook book;
    book.NewBook();
    ASSERT_TRUE(book.Save(DataFile()));
    // 37 bytes of header, 12 of counts and 20 times 476 + 120 for groups and entries make 11969,
    // which the cipher rounds up to 11976.
    EXPECT_EQ(FileContent(DataFile()).size(), 11976);
    EXPECT_EQ(book.m_arrGroup.at(8).szName, "Group09");
    EXPECT_EQ(book.GetBookItem(0, 20),
              (T_MY_PHONE{{.nNo = 20, .szName = "グループ20", .bFolder = true, .bGroup = true, .nFolderNo = 20}}));

    T_MY_PHONE entry;
    T_MY_GROUP group;
    book.NewGroup(entry, group);
    EXPECT_EQ(group.nNo, 21);
    EXPECT_EQ(entry.nParentNo, 21);

    T_MY_USER user;
    book.NewUser(entry, user);
    // The parent number 21 left by NewGroup is gone, because NewUser fills the whole entry anew.
    EXPECT_EQ(entry, (T_MY_PHONE{{.nNo = 101, .bVisible = true, .nRefNo = 101}}));
    book.m_arrPhone.at(4).nNo = 150;
    book.NewUser(entry, user);
    EXPECT_EQ(user.nNo, 151);
}

TEST(MyPhoneBook, LongNameIsCutBetweenCharacters) {
    CMyPhoneBook book;
    book.m_arrUser = {{.szAddress = std::string(200, 'a'), .szName = "x" + Repeat("表", 40)}};
    ASSERT_TRUE(book.Save(DataFile()) && book.Load(DataFile()));
    // The name field of 65 bytes keeps at most 64 and a zero: x and 31 characters of two bytes
    // take 63, and a 32nd would be split. The address keeps 128 of its 200 letters in the same
    // way.
    EXPECT_EQ(book.GetName(std::string(128, 'a')), "x" + Repeat("表", 31));
}

TEST(MyPhoneBook, AnotherVersionHasShortEntriesAndIsSavedWithLongOnes) {
    const std::string lists = Int(0) + Int(0) + Int(2);
    const std::string entry = EntryImage(0, 1, 1, 1, 0);
    CMyPhoneBook book;
    // Entries of version 99 end after 100 bytes. Saving writes version 100, whose entries have 20
    // more, here zeros.
    ASSERT_TRUE(LoadImage(book, MyHeader(99) + lists + entry + entry));
    ASSERT_TRUE(book.Save(DataFile()));
    EXPECT_EQ(FileContent(DataFile()), Encipher(MyHeader(100) + lists + Repeat(Field(entry, 120), 2)));
}

TEST(MyPhoneBook, TrustsNeitherTheMagicNorTheCounts) {
    const std::string empty = Int(100) + Int(0) + Int(0) + Int(0);
    CMyPhoneBook book;
    EXPECT_TRUE(LoadImage(book, Field(" MirvaleMyPhoneBook ", 33) + empty));
    EXPECT_FALSE(LoadImage(book, Field("mirvaleMyPhoneBook", 33) + empty));
    // Negative counts read as empty lists. The huge entry count still succeeds, since entries are
    // the last list and may run out; users that run out, as below, are a failure, though the one
    // whole user stays loaded.
    EXPECT_TRUE(LoadImage(book, MyHeader() + Int(-1) + Int(-5) + Int(INT32_MAX)));
    EXPECT_THAT(book.m_arrPhone, IsEmpty());
    EXPECT_FALSE(LoadImage(book, MyHeader() + Int(INT32_MAX) + MyUserImage(101, "taro@a") + Field("", 100)));
    EXPECT_EQ(book.m_arrUser.size(), 1);
}

TEST(MyPhoneBook, MissingBookCanBeToldFromAnUnreadableOne) {
    CMyPhoneBook book;
    EXPECT_FALSE(book.Load(DataFile()));
    EXPECT_TRUE(PathIsMissing(DataFile()));

    // The link points nowhere but exists itself, so it must not pass for a missing book.
    std::filesystem::create_symlink("unmounted/book", TestHome() / "link");
    PutFile(DataFile(), Encipher(MyImage(), "another site"));
    for (const Path& path : {DataFile(), TestHome() / "link"}) {
        EXPECT_FALSE(book.Load(path));
        EXPECT_FALSE(PathIsMissing(path));
    }
}

TEST(MyPhoneBook, CutAtAnyLengthKeepsTheWholeRecordsBeforeTheCut) {
    const std::string file = Encipher(MyImage());
    for (int length = 0; length <= std::ssize(file); ++length) {
        PutFile(DataFile(), file.substr(0, length));
        // Bytes after the last whole block can't be deciphered: of 943 bytes, 936 count.
        const int readable = length / 8 * 8;
        // Header and user count take 41 bytes; two users of 204, the group count, one group of 476
        // and the entry count bring the first entry to 933. Load succeeds from there on, even with
        // no entry whole.
        constexpr int USERS_AT = 41, ENTRIES_AT = USERS_AT + 2 * 204 + 4 + 476 + 4;
        CMyPhoneBook book;
        ASSERT_EQ(book.Load(DataFile()), readable >= ENTRIES_AT) << length;
        ASSERT_EQ(book.m_arrUser.size(), std::clamp((readable - USERS_AT) / 204, 0, 2)) << length;
        ASSERT_EQ(book.m_arrPhone.size(), std::clamp((readable - ENTRIES_AT) / 120, 0, 2)) << length;
    }
}

std::string ExUserImage(int no, const std::string& id) {
    return Int(no) + Int(0) + Field(id, 33) + Field(AWKWARD_932 + id, 65) + Int(no, 1) + Int(0, 1);
}

// Its third header text fills its field. Its one group claims more members than a group can have, and lists one,
// number 7, who does not exist.
std::string ExImage(int version = 2) {
    // Texts and ports come first, then six counted lists: records of 44 bytes twice, a text of 40,
    // users, groups and entries. A group has room for ten member numbers, so the claimed 1000 must
    // be capped when members are looked up, yet saved unchanged.
    return Field("MirvaleExPhoneBook", 33) + Int(version) + Field("head", 7) + Int(-3) + Field(AWKWARD_932, 65) +
           Field("site", 40) + Repeat(AWKWARD_932, 10) + Int(1) + Int(2) + Int(3) + Int(4) +                     //
           Int(1) + std::string(44, '\xFF') + Int(2) + std::string(88, 'm') + Int(1) + Field(AWKWARD_932, 40) +  //
           Int(2) + ExUserImage(9, "hana") + ExUserImage(5, "taro") +                                            //
           Int(1) + Int(4) + Field("staff", 33) + Field("Staff", 65) + Int(0, 2) + Int(1000) +
           Field(Int(5) + Int(7) + Int(9), 40) +  //
           Int(3) + EntryImage(0, 1, 1, 0, 5) + EntryImage(7, 2, 0, 0, 9) + EntryImage(7, 3, 0, 1, 4);
}

TEST(ExPhoneBook, LoadsAnImageMadeByHandAndSavesTheSameBytes) {
    const std::string taro = ComposeAddress("taro", "site"), hana = ComposeAddress("hana", "site");
    CExPhoneBook book;
    ASSERT_TRUE(LoadImage(book, ExImage()));
    EXPECT_EQ(book.m_nPortImage, 3);
    EXPECT_EQ(book.m_szHeader3, Repeat(AWKWARD, 10));
    EXPECT_THAT(book.m_arrText, ElementsAre(AWKWARD));

    // A person is found by the id whatever the site, but the bare id isn't enough. For a group,
    // further down, the bare id will do.
    EXPECT_EQ(book.GetName(ComposeAddress("taro", "elsewhere")), AWKWARD + "taro");
    EXPECT_EQ(book.GetName("taro"), "");
    EXPECT_EQ(book.GetRecordPermit(hana), 9);
    EXPECT_EQ(book.GetRecordPermit("hana@site"), 255);
    EXPECT_EQ(book.GetGroupName("staff"), "Staff");
    EXPECT_EQ(book.GetGroupName(ComposeAddress("staff", "site")), "Staff");
    EXPECT_EQ(book.GetGroupName("staff@site"), "");

    std::vector<std::string> addresses;
    // Entry 3 refers to group 4, whose members are 5, 7 and 9. The unknown 7 is left out and the
    // order of the member list is kept.
    EXPECT_TRUE(book.GetMirvaleAddress(7, 3, addresses));
    EXPECT_THAT(addresses, ElementsAre(taro, hana));
    EXPECT_TRUE(book.GetMirvaleAddress(7, 2, addresses));
    EXPECT_THAT(addresses, ElementsAre(hana));
    EXPECT_FALSE(book.GetMirvaleAddress(0, 1, addresses));

    ASSERT_TRUE(book.Save(TestHome() / "copy"));
    EXPECT_EQ(FileContent(TestHome() / "copy"), Encipher(ExImage()));

    // In version 1 the permit byte isn't taken over, so hana's 9 reads as 0.
    ASSERT_TRUE(LoadImage(book, ExImage(1)));
    EXPECT_EQ(book.GetRecordPermit(hana), 0);
}

TEST(ExPhoneBook, NewBookSavesItsDefaultsAndCutsALongHeader) {
    CExPhoneBook book;
    book.m_strHeader1 = "0123456789";
    ASSERT_TRUE(book.Save(DataFile()));
    EXPECT_EQ(FileContent(DataFile()).size(), 240);
    // The first header keeps 6 characters and a zero in its 7 bytes. 209 bytes up to the last port
    // and six counts make 233, rounded up to 240.
    EXPECT_EQ(FileContent(DataFile()),
              Encipher(Field("MirvaleExPhoneBook", 33) + Int(2) + Field("012345", 7 + 4 + 65 + 80) + Int(9000) +
                       Int(9010) + Int(9020) + Int(9030) + Field("", 24)));
}

TEST(ExPhoneBook, CutAtAnyLengthLoadsOnceAllSixCountsAreThere) {
    const std::string file = Encipher(ExImage());
    // Taken from the image before padding: 1069 less three entries of 100 is 769, so loading
    // succeeds from 776 bytes on.
    const std::size_t entriesAt = ExImage().size() - 3 * 100;
    for (std::size_t length = 0; length <= file.size(); ++length) {
        PutFile(DataFile(), file.substr(0, length));
        ASSERT_EQ(CExPhoneBook().Load(DataFile()), length / 8 * 8 >= entriesAt) << length;
    }
}

}  // namespace
}  // namespace mirvale::test

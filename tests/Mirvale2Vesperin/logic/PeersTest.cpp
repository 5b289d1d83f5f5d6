// The names under which the phone shows other users.
#include <gmock/gmock.h>

#include "Mirvale2Vesperin/mainwindow/Peers.h"
#include "MirvaleCommon/books/BookEditing.h"
#include "MirvaleCommon/books/MyPhoneBook.h"
#include "shared/Address.h"
#include "tests/support/ManualClock.h"

namespace mirvale::test {
namespace {

TEST(Peers, DisplayNameComesFromTheBookThenThePeerThenTheAddress) {
    const std::string hanako = ComposeAddress("hanako", "tokyo");
    const std::string jiro = ComposeAddress("jiro", "tokyo");
    const std::string yuki = ComposeAddress("yuki", "osaka");
    const std::string stranger = ComposeAddress("stranger", "osaka");

    CManualClock clock;
    CTelephone telephone(clock);
    CNameService names;
    CMyPhoneBook book;
    book.NewBook();
    ASSERT_TRUE(AddPhoneBookEntry(book, 0, hanako, "花子"));
    const auto peer = [&names](Text address, Text name, Text altAddress, Text altName) {
        auto info = std::make_shared<CUserInfo>();
        info->m_strName = name;
        info->m_strAltAddress = altAddress;
        info->m_strAltName = altName;
        names.SetAt(address, std::move(info));
    };
    peer(hanako, "はなこ", "", "");
    peer(jiro, "次郎", "", "");
    peer(yuki, "雪", "office", "");
    const CPeers peers(telephone, names, book);

    const struct {
        std::string address;
        std::string shown;
    } cases[] = {
        {hanako, "花子"},  // the own book goes first
        {jiro, "次郎"},
        {yuki, ""},  // a peer that speaks for another address goes by that one's name, even an empty one
        {stranger, "stranger"},
        {"someone@elsewhere", "someone@elsewhere"},
        {"plain", "plain"},
    };
    for (const auto& [address, shown] : cases) EXPECT_EQ(peers.GetDisplayName(address), shown) << address;
}

}  // namespace
}  // namespace mirvale::test

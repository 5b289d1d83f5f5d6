/*
 * Checks the table of known users, which fills in gateway and discovery server on lookup, and the
 * list files that are kept beside it. Records are shared pointers: a lookup hands out the stored
 * object itself, so what a caller changes in it, such as the sweep mark, is seen by the service.
 * Sweeps work in two rounds, the first setting the marks and the second removing whoever still has
 * one. The list files are loaded and saved by static functions with one common contract for their
 * results.
 */
#include <gmock/gmock.h>

#include "MirvaleSocket/directory/NameService.h"
#include "shared/Address.h"
#include "shared/Settings.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestHome.h"

namespace mirvale::test {
namespace {

using testing::ElementsAre;
using testing::Key;

const std::string NEAR = ComposeAddress("taro", "home");
// The capital letter matters: "Home" does not count as the domain "home", so this address is a
// distant one even for a service whose own domain is "home".
const std::string FAR = ComposeAddress("jiro", "Home");
const std::string ODD = "no-domain";

TEST(NameService, LookupChoosesGatewayAndDiscoveryServerByDomain) {
    struct Case {
        Text ownDomain, relay, address, gateway, server;
    };
    // In the server column "old" means that the lookup left the field as it was. With the relay
    // set and no domain of its own, the service sends FAR to "relay" but NEAR to "dns", because
    // the domain of NEAR was registered by SetOverTaklAddress. With "home" as its own domain, NEAR
    // needs no gateway, and FAR gets "gw" and "dns" despite the relay.
    const Case cases[] = {
        {"", "", FAR, "gw", "dns"},        {"", "", ODD, "gw", "dns"},          {"", "relay", NEAR, "gw", "dns"},
        {"", "relay", FAR, "gw", "relay"}, {"", "relay", ODD, "gw", "old"},     {"home", "relay", NEAR, "", "dns"},
        {"home", "", ODD, "", "old"},      {"home", "relay", FAR, "gw", "dns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        CNameService names;
        names.SetGateway("gw");
        names.SetDNSServer("dns");
        names.SetDomainName(c.ownDomain);
        names.SetOverGatewayServer(c.relay);
        names.SetOverTaklAddress(NEAR);
        // An address without a domain must not undo the registration made just before; the third
        // row would otherwise get "relay".
        names.SetOverTaklAddress(ODD);
        const auto user = std::make_shared<CUserInfo>();
        // A value that no setter supplies shows whether the lookup wrote to the field at all.
        user->m_strGateway = user->m_strDNSServer = "old";
        names.SetAt(c.address, user);

        ASSERT_EQ(names.Lookup(c.address), user);
        EXPECT_EQ(user->m_strGateway, c.gateway);
        EXPECT_EQ(user->m_strDNSServer, c.server);
        // ODD is not the local host even in the row where its gateway comes out empty, so an empty
        // gateway alone does not mean local.
        EXPECT_EQ(names.IsLocalHost(c.address), c.ownDomain == "home" && c.address == NEAR);
    }
}

TEST(NameService, ASweepForgetsWhoeverWasNotHeardFromSinceTheLast) {
    CNameService names;
    for (const std::string& address : {NEAR, FAR}) names.SetAt(address, std::make_shared<CUserInfo>());
    // The first sweep removes nobody and marks both records. Clearing the mark on NEAR stands for
    // having heard from it, so the second sweep takes FAR alone.
    names.RemoveAll(false);
    names.Lookup(NEAR)->m_bSweepMark = false;
    names.RemoveAll(false);
    EXPECT_THAT(names.GetUserList(), ElementsAre(Key(NEAR)));
    EXPECT_FALSE(names.RemoveKey(FAR));

    names.SetAt(FAR, std::make_shared<CUserInfo>());
    // With true, a record goes at once, even one added since the last sweep and not yet marked.
    names.RemoveAll(true);
    EXPECT_EQ(names.Lookup(FAR), nullptr);
}

TEST(NameService, AReplacedRecordLivesExactlyAsLongAsSomebodyHoldsIt) {
    CNameService names;
    names.SetAt(NEAR, std::make_shared<CUserInfo>());
    std::shared_ptr<CUserInfo> held = names.Lookup(NEAR);
    const std::weak_ptr<CUserInfo> old = held;
    // Storing the very record that is already there must not destroy it on the way.
    names.SetAt(NEAR, held);
    names.SetAt(NEAR, std::make_shared<CUserInfo>());
    EXPECT_EQ(held->m_strAudioCodec, "IPP_G722.1");
    held.reset();
    // Once the holder lets go, the old record must be gone, which proves that the service kept no
    // further reference to it.
    EXPECT_TRUE(old.expired());
}

// The flag stays at the 0 of the target instead of taking the 1 of the source, while the other
// members follow.
TEST(UserInfo, AssignmentCopiesAllButThePresenceFlag) {
    CUserInfo from;
    from.m_arrThirdList = {"x"};
    from.m_nFlag = 1;
    CUserInfo to;
    to = from;
    EXPECT_THAT(to.m_arrThirdList, ElementsAre("x"));
    EXPECT_EQ(to.m_nFlag, 0);
}

TEST(ListFiles, KeepBlankLinesAndSurviveAFailedSave) {
    const struct {
        Text file;
        int (*load)(CNameService::Lines&);
        int (*save)(CNameService::Lines&);
    } lists[] = {
        {"MirvaleGateway.lst", CNameService::LoadGatewayList, CNameService::SaveGatewayList},
        {"MirvaleGatewayOriginal.lst", CNameService::LoadGatewayListOriginal, CNameService::SaveGatewayListOriginal},
        {"MirvaleUpdate.lst", CNameService::LoadUpdateServerList, CNameService::SaveUpdateServerList},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.file);
        const Path path = GetDataFolderPath() / list.file;
        CNameService::Lines lines = {"untouched"};
        // A file that does not exist gives 0 and leaves the caller's lines alone, so defaults put
        // there beforehand survive.
        EXPECT_EQ(list.load(lines), 0);
        EXPECT_THAT(lines, ElementsAre("untouched"));

        // The bytes 95 5C are one Shift-JIS character whose second byte equals a backslash, so
        // they must be converted as a pair. The input also mixes line ends, has a blank in the
        // middle and lacks a final line end; it still counts as three lines.
        PutFile(path, " a,1\t\r\n\n\x95\x5C,2");
        EXPECT_EQ(list.load(lines), 3);
        EXPECT_THAT(lines, ElementsAre("a,1", "", "表,2"));

        lines.emplace_back("c,3 ");
        // Saving returns the number of lines and trims the caller's list as well, while the file
        // receives the line with its trailing blank, as the last check shows.
        EXPECT_EQ(list.save(lines), 4);
        EXPECT_EQ(lines.back(), "c,3");

        lines = {"something else"};
        {
            // The braces end the full disk before the file is read back. The failed save reports
            // 0, and the earlier content must still be whole, so the old file may not be emptied
            // before the new content is written.
            const CFullDisk full(4);
            EXPECT_EQ(list.save(lines), 0);
        }
        EXPECT_EQ(FileContent(path), "a,1\r\n\r\n\x95\x5C,2\r\nc,3 \r\n");
    }
}

}  // namespace
}  // namespace mirvale::test

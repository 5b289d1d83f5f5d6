// The news client and the LAN status listener, against far ends that speak in raw bytes.
#include <gmock/gmock.h>

#include "MirvaleSocket/directory/NewsClient.h"
#include "MirvaleSocket/directory/StatusComm.h"
#include "tests/MirvaleSocket/media/MediaFixture.h"
#include "tests/support/PlainSocket.h"

namespace mirvale::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

// Follows one connection through request, replies and end. The far end gathers raw bytes, so the
// exact form of the request is checked too.
TEST(NewsClient, AsksWithItsItemsAndHandsOnEachReplyAndTheEnd) {
    std::unique_ptr<CStreamSocket> server;
    CByteWriter request;
    CListenSocket listener({.onAccept = [&](auto accepted) {
        server = std::move(accepted);
        server->SetEvents({.onReceive = [&](ByteView bytes) { request.Append(bytes); }});
    }});
    listener.Listen({LOOPBACK}, 1);
    const int port = listener.Local().port;
    std::vector<Bytes> replies;
    std::vector<CNewsClient::CloseCause> ends;
    CNewsClient client(SystemClock(), {.onReceive = [&](T_CONTROL reply) { replies.push_back(std::move(reply.data)); },
                                       .onClose = [&](auto cause) { ends.push_back(cause); }});

    const std::vector<std::string> items = {"a", "bc"};
    // A request without items is refused before anything is sent, so the bytes gathered below all
    // belong to the next request.
    EXPECT_FALSE(client.SendNewsRequest(LOOPBACK, port, {}));
    ASSERT_TRUE(client.SendTelopRequest(LOOPBACK, port, items));
    // The request may arrive in pieces, so its full size is awaited: 4 bytes of kind and command,
    // 10 zeros, 2 of length and 5 for the two items with their closing zeros, 21 in all.
    ASSERT_TRUE(Eventually([&] { return request.Size() >= 21; }));
    EXPECT_EQ(request.Release(), Wire("<05 C5 00 02>||||||||||<05 00>a|bc|"));

    // One send carries a whole record with length 0 and the start of a second that announces 4
    // bytes but brings 2. The first must be handed on at once, and the second only when "ws"
    // completes it.
    server->Send(Wire("<05 C5 00 02>||||||||||||<05 C5 00 02>||||||||||<04 00>ne"));
    ASSERT_TRUE(Eventually([&] { return !replies.empty(); }));
    server->Send(Wire("ws"));
    // Closing straight after the last bytes checks that the completed reply is still delivered
    // before the end is reported.
    server->Close();
    ASSERT_TRUE(Eventually([&] { return !ends.empty(); }));
    EXPECT_THAT(replies, ElementsAre(Bytes(), Wire("news")));
    EXPECT_THAT(ends, ElementsAre(CNewsClient::SHUTDOWN));
    EXPECT_THAT(LogText(), HasSubstr("CNewsClient\tOnReceive()\treturn by Shutdown."));

    // With the listener gone, the connection is refused, and the same client object must report
    // this by its result.
    listener.Close();
    EXPECT_FALSE(client.SendNewsRequest(LOOPBACK, port, items));
    EXPECT_THAT(LogText(), HasSubstr("CSocket\tSendNewsRequest()\tConnect Error."));
}

// A reset has to be told apart from the orderly close in the test above, which ends with SHUTDOWN.
TEST(NewsClient, AServerThatResetsTheConnectionIsAReceiveError) {
    const CPlainSocket server = CPlainSocket::Listen(LOOPBACK);
    std::vector<CNewsClient::CloseCause> ends;
    CNewsClient client(SystemClock(), {.onClose = [&](auto cause) { ends.push_back(cause); }});
    ASSERT_TRUE(client.SendNewsRequest(LOOPBACK, server.LocalPort(), {{"a"}}));
    server.Accept().Reset();
    ASSERT_TRUE(Eventually([&] { return !ends.empty(); }));
    EXPECT_THAT(ends, ElementsAre(CNewsClient::RECEIVE_ERROR));
    EXPECT_THAT(LogText(), HasSubstr("CNewsClient\tOnReceive()\treturn by SOCKET_ERROR."));
}

TEST(StatusComm, AnswersAndReportsOtherTerminalsButNotItsOwnHost) {
    // Each terminal has the same port on an address of its own.
    CRawPeer ownHost;
    const Endpoint here{"127.0.77.1", ownHost.Port()};
    const Endpoint there{"127.0.77.2", ownHost.Port()};
    CRawPeer terminal(there);
    CRawPeer terminalsOtherPort({there.host});

    std::vector<std::pair<SocketMessage, std::string>> reports;
    CStatusComm status([&](SocketMessage message, const std::string& sender, const T_CONTROL& record) {
        reports.emplace_back(message, sender + std::string(AsChars(record.data)));
    });
    const std::string address = "me";
    // The member is a pointer, so the string needs a variable of its own and may not be a
    // temporary.
    status.m_pMyAddress = &address;
    status.m_nPort = here.port;
    // Each byte differs, which makes the byte order visible: 0x0102 travels as 02 01 and
    // 0x03040506 as 06 05 04 03.
    status.m_wValue = 0x0102;
    status.m_dwValue = 0x03040506;
    // The terminal already holds this address and port, so binding fails. The next line shows that
    // the same object can be started again after that.
    EXPECT_FALSE(status.InitInstance(there.host));
    ASSERT_TRUE(status.InitInstance(here.host));

    const auto record = [](Text kindAndCommand) {
        return Wire("<01 C5 " + std::string(kindAndCommand) + ">||||||||||<01 00>!");
    };
    ownHost.Say(record("05 03"), here);
    for (const Text head : {"06 02", "05 09", "05 02", "05 03", "05 04"}) terminal.Say(record(head), here);
    // Three bytes are too few for a record head, and this must lead to neither a report nor an
    // answer.
    terminal.Say(Wire("<01 C5 05>"), here);
    // This comes from another port of the same host. The terminal listens at the port set in
    // m_nPort, and that is where the answer is expected.
    terminalsOtherPort.Say(record("05 01"), here);
    // The length 0x0B counts 3 bytes for "me" with its zero, 3 for the first value and 5 for the
    // second, closing zeros included. Waiting for the answer also gives the reports time to arrive
    // before they are compared.
    EXPECT_THAT(terminal.Hear(1), ElementsAre(Wire("<01 C5 05 04>||||||||||<0B 00>me|<02 01>|<06 05 04 03>|")));
    EXPECT_THAT(reports, ElementsAre(Pair(WM_STATUS_UPDATE, "127.0.77.2!"), Pair(WM_STATUS_NOTIFY, "127.0.77.2!"),
                                     Pair(WM_STATUS_ACK, "127.0.77.2!")));

    EXPECT_TRUE(status.SendStatusNotify(9, there.host) && status.SendStatusUpdateAck(there.host) &&
                status.SendStatusUpdateNak(there.host));
    // The notify puts the byte 9 before the same fields, so its length grows from 11 to 12. In the
    // acknowledgement the length 8 covers both values with their zeros, and four more zeros follow
    // that it does not count.
    EXPECT_THAT(terminal.Hear(3), ElementsAre(Wire("<01 C5 05 03>||||||||||<0C 00 09>me|<02 01>|<06 05 04 03>|"),
                                              Wire("<01 C5 06 02>||||||||||<08 00 02 01>|<06 05 04 03>|||||"),
                                              Wire("<01 C5 15 02>||||||||||||||||")));
}

}  // namespace
}  // namespace mirvale::test

/*
 * Tests stream, listening and datagram sockets over loopback, with both ends in this process.
 * Callbacks come only while an event loop runs, which Eventually does and Sleep does not; the
 * tests use this to let bytes pile up before they are handled. Where the exact way a connection
 * ends matters, a plain socket plays the peer.
 */
#include <gmock/gmock.h>

#include <cerrno>

#include "platform/SocketDatagram.h"
#include "platform/SocketListener.h"
#include "tests/support/PlainSocket.h"
#include "tests/support/Wait.h"

namespace mirvale::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using ConnectResult = CStreamSocket::ConnectResult;
using ListenResult = CListenSocket::ListenResult;

// Names no port, so the tests ask the opened socket which one it got.
const Endpoint LOOPBACK{"127.0.0.1"};

// A connected pair. The server's end records what it receives and the error its connection ends
// with, where 0 stands for an orderly end and no value for a connection that has not ended.
struct StreamPair : testing::Test {
    void SetUp() override {
        ASSERT_EQ(listener.Listen(LOOPBACK, 5), ListenResult::Listening);
        ASSERT_EQ(client.Connect({"localhost", listener.Local().port}, SystemClock()), ConnectResult::Connected);
        // The server's socket is handed over by onAccept, which needs the event loop, so its
        // events can be set only after this wait.
        ASSERT_TRUE(Eventually([this] { return server != nullptr; }));
        server->SetEvents({[this](ByteView bytes) { received += AsChars(bytes); }, [this](int error) { end = error; }});
    }

    CListenSocket listener{{.onAccept = [this](auto connection) { server = std::move(connection); }}};
    CStreamSocket client;
    std::unique_ptr<CStreamSocket> server;
    std::string received;
    std::optional<int> end;
};

TEST_F(StreamPair, APeerThatDoesNotReadIsRefusedMoreButGetsAllThatWasTakenEvenAfterTheClose) {
    EXPECT_EQ(server->Peer(), client.Local());
    std::string sent;
    // No event loop runs here, so the server reads nothing and Send must refuse at some point.
    // Only pieces that were taken are added to sent, and their changing first character reveals
    // one that is lost or out of place.
    for (std::string piece(50'000, 'a'); client.Send(AsBytes(piece)); ++piece[0]) sent += piece;
    EXPECT_EQ(client.LastError(), ENOBUFS);

    // The bytes that Send took are still to be delivered after this, while new ones are refused.
    client.Close();
    EXPECT_FALSE(client.Send(AsBytes("late")));
    ASSERT_TRUE(Eventually([this] { return end.has_value(); }));
    EXPECT_EQ(end, 0);
    // Compared inside EXPECT_TRUE, so that a failure prints two sizes and not two huge texts.
    EXPECT_TRUE(received == sent) << received.size() << " of " << sent.size();
    EXPECT_FALSE(server->IsOpen());
}

TEST_F(StreamPair, BytesAndTheCloseWaitForTheEndOfABlockingWait) {
    client.Send(AsBytes("bye"));
    client.Close();
    // Time enough for the bytes and the close to arrive, yet neither may be reported until an
    // event loop runs.
    SystemClock().Sleep(50ms);
    EXPECT_EQ(received, "");
    EXPECT_FALSE(end);

    ASSERT_TRUE(Eventually([this] { return end.has_value(); }));
    EXPECT_EQ(received, "bye");
}

// Closed with bytes unread, a socket would reset the connection, and a reset may overtake the last bytes.
TEST_F(StreamPair, OneClosedWithBytesUnreadHandsOverItsLastBytesAndEndsInOrder) {
    std::string heard;
    std::optional<int> clientEnd;
    client.SetEvents({[&](ByteView bytes) { heard += AsChars(bytes); }, [&](int error) { clientEnd = error; }});
    client.Send(AsBytes("never read"));
    // Lets the bytes reach the server's socket, where they stay unread because no event loop runs.
    SystemClock().Sleep(20ms);
    server->Send(AsBytes("last words"));
    server->Close();
    ASSERT_TRUE(Eventually([&] { return clientEnd.has_value(); }));
    EXPECT_EQ(clientEnd, 0);
    EXPECT_EQ(heard, "last words");
}

TEST_F(StreamPair, ACallbackMayRunAnEventLoopAndDestroyItsSocket) {
    // The first call is still inside Eventually when " second" arrives and a nested call destroys
    // the socket. When the first one returns, the socket's code must not touch the socket any
    // more.
    server->SetEvents({.onReceive = [this](ByteView bytes) {
        received += AsChars(bytes);
        if (received != "first") return server.reset();
        client.Send(AsBytes(" second"));
        EXPECT_TRUE(Eventually([this] { return !server; }));
    }});
    client.Send(AsBytes("first"));
    ASSERT_TRUE(Eventually([this] { return !client.IsOpen(); }));
    EXPECT_EQ(received, "first second");
}

TEST_F(StreamPair, FailuresHaveTheirNumbers) {
    const Endpoint taken = listener.Local();
    CListenSocket second({});
    EXPECT_EQ(second.Listen(taken, 5), ListenResult::NoSocket);
    EXPECT_EQ(second.LastError(), EADDRINUSE);

    CStreamSocket socket;
    // Cut to 16 bits, this port would be the listener's own: 5000 + 65536 is 70536, which becomes
    // 5000 again. The connection would then succeed, so the range has to be checked.
    EXPECT_EQ(socket.Connect({taken.host, taken.port + 0x10000}, SystemClock()), ConnectResult::Failed);
    EXPECT_EQ(socket.LastError(), EINVAL);
    // The client's port is in use, but nobody listens on it, so the system refuses the connection.
    EXPECT_EQ(socket.Connect(client.Local(), SystemClock()), ConnectResult::Failed);
    EXPECT_EQ(socket.LastError(), ECONNREFUSED);
}

TEST(StreamSocket, TellsAnOrderlyEndFromAResetAndLosesNoBytesBeforeEither) {
    const CPlainSocket listener = CPlainSocket::Listen(LOOPBACK.host);
    for (const bool reset : {false, true}) {
        std::string received;
        std::optional<int> end;
        CStreamSocket socket({[&](ByteView bytes) { received += AsChars(bytes); }, [&](int error) { end = error; }});
        ASSERT_EQ(socket.Connect({LOOPBACK.host, listener.LocalPort()}, SystemClock()), ConnectResult::Connected);
        {
            // The peer lives only in this block. Leaving it closes the connection in order, unless
            // Reset has already ended it.
            CPlainSocket peer = listener.Accept();
            peer.Send(AsBytes("last words"));
            if (reset) peer.Reset();
        }
        ASSERT_TRUE(Eventually([&] { return end.has_value(); }));
        EXPECT_EQ(end, reset ? ECONNRESET : 0);
        EXPECT_EQ(received, "last words");
        EXPECT_FALSE(socket.IsOpen());
    }
}

// A send after the peer's end meets the reset that the peer's system answers it with, and the read after it finds only
// the end of the stream. How the peer ended is what counts.
TEST(StreamSocket, SendsAfterThePeersEndLeaveItsOrderlyEndOrItsReset) {
    const CPlainSocket listener = CPlainSocket::Listen(LOOPBACK.host);
    // After an orderly end a later send fails with EPIPE, but the close must still report 0. After
    // a reset both give ECONNRESET.
    const struct {
        bool reset;
        int sendError, end;
    } cases[] = {{false, EPIPE, 0}, {true, ECONNRESET, ECONNRESET}};
    for (const auto& [reset, sendError, expectedEnd] : cases) {
        std::optional<int> end;
        CStreamSocket socket({.onClose = [&](int error) { end = error; }});
        ASSERT_EQ(socket.Connect({LOOPBACK.host, listener.LocalPort()}, SystemClock()), ConnectResult::Connected);
        {
            CPlainSocket peer = listener.Accept();
            if (reset) peer.Reset();
        }
        // The event loop does not run here, so nothing is read in between.
        int sends = 0;
        while (socket.Send(AsBytes("too late")) && ++sends < 1000) SystemClock().Sleep(1ms);
        EXPECT_EQ(socket.LastError(), sendError) << "reset " << reset;
        ASSERT_TRUE(Eventually([&] { return end.has_value(); }));
        EXPECT_EQ(end, expectedEnd) << "reset " << reset;
    }
}

TEST(DatagramSocket, OnceConnectedHearsOnlyItsPeerAndKeepsItsPort) {
    std::vector<std::string> heard;
    CDatagramSocket socket({.onReceive = [&](ByteView bytes, const Endpoint&) { heard.emplace_back(AsChars(bytes)); }});
    Endpoint seenAs;
    CDatagramSocket peer({.onReceive = [&](ByteView, const Endpoint& from) { seenAs = from; }});
    CDatagramSocket stranger;
    ASSERT_TRUE(socket.Open(LOOPBACK) && peer.Open(LOOPBACK) && stranger.Open(LOOPBACK));
    const Endpoint local = socket.Local();
    // The port is already taken by the first socket, so a second one cannot open on it.
    EXPECT_FALSE(CDatagramSocket().Open(local));
    EXPECT_FALSE(socket.Send(AsBytes("to nobody")));

    // On loopback a closed port answers with an error, which the system reports on the connected
    // socket. That must not spoil the connection to the real peer made next.
    ASSERT_TRUE(socket.Connect({LOOPBACK.host, 1}) && socket.Send(AsBytes("to a closed port")));
    ASSERT_TRUE(socket.Connect(peer.Local()) && socket.Send(AsBytes("hello")));
    // Sent before the peer's datagrams, so it would be first in the list if it were let through.
    stranger.SendTo(AsBytes("forged"), local);
    // An empty datagram is a message like any other and must be reported, not taken for an end as
    // an empty read from a stream would be.
    peer.SendTo(AsBytes(""), local);
    peer.SendTo(AsBytes("genuine"), local);
    ASSERT_TRUE(Eventually([&] { return heard.size() >= 2 && seenAs.port != 0; }));
    EXPECT_THAT(heard, ElementsAre("", "genuine"));
    // The peer sees the address from before both connects, so neither of them changed the port.
    EXPECT_EQ(seenAs, local);
}

TEST(DatagramSocket, TakesABurstAfterABlockingWaitAndMayDieInItsCallback) {
    int count = 0;
    auto socket = std::make_unique<CDatagramSocket>();
    socket->SetEvents({.onReceive = [&](ByteView, const Endpoint&) {
        // Destroys the socket from its own callback while ten of the 80 datagrams are still to
        // come. The count must then stay at 70.
        if (++count == 70) socket.reset();
    }});
    CDatagramSocket peer;
    ASSERT_TRUE(socket->Open(LOOPBACK) && peer.Open(LOOPBACK));
    for (int i = 0; i < 80; ++i) peer.SendTo(AsBytes("x"), socket->Local());
    // The whole burst has to wait in the socket, as no callback may run during the sleep.
    SystemClock().Sleep(50ms);
    EXPECT_EQ(count, 0);
    ASSERT_TRUE(Eventually([&] { return !socket; }));
    EXPECT_EQ(count, 70);
}

TEST(Hosts, NamesResolveToDottedAddresses) {
    EXPECT_EQ(ResolveHost("localhost", SystemClock()), "127.0.0.1");
    EXPECT_EQ(ResolveHost("127.0.0.9", SystemClock()), "127.0.0.9");
    // An empty name gives no address, and not the local host or a wildcard.
    EXPECT_EQ(ResolveHost("", SystemClock()), std::nullopt);
    EXPECT_THAT(PrimaryAddresses(), Contains("127.0.0.1"));
}

}  // namespace
}  // namespace mirvale::test

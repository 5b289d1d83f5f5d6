// The gateway's own services on loopback sockets of the test's thread. With every end of every connection in one event
// loop, a test can wait until nothing is under way, and so prove that something did not happen.
#pragma once

#include <set>

#include "MirvaleGateway/services/ControlService.h"
#include "platform/SocketDatagram.h"
#include "platform/SocketListener.h"
#include "tests/support/ManualClock.h"

namespace mirvale::test {

// Returns when every record, datagram and message has been handled, and all that they set off. No clock moves.
void Settle();

// A record that a phone has sent.
struct SentRecord : T_CONTROL {
    std::string from, to;
};

class CLocalGateway final : private CConnections, private CPasswordChecker {
public:
    static constexpr Text PASSWORD = "secret";

    // `options` are the letters that a login is answered with.
    explicit CLocalGateway(Text options = "");

    const std::string& Host() const { return m_strHost; }
    std::string ListLine() const { return m_strHost + ',' + std::to_string(PORT_CONTROL); }
    void AddUser(const std::string& address);

    // Past every check that the gateway makes.
    void Inject(Text address, ByteView bytes);
    // Breaks that phone's connection.
    void Cut(Text address);
    // As a crash and a restart would.
    void Stop();
    void Start();

    int Count(Text from, Text to, Kind kind, ControlCommand command) const;

    std::vector<SentRecord> sent;
    // Their connections stay up, but nothing passes either way.
    std::set<std::string, std::less<>> unplugged;
    bool answersDiscovery = true;

private:
    struct Line {
        std::unique_ptr<CStreamSocket> socket;
        CRecordCutter cutter;
        std::string address;
    };

    void OnAccept(std::unique_ptr<CStreamSocket> socket);
    void OnReceive(ConnectionId id, ByteView bytes);
    void OnDatagram(ByteView datagram, const Endpoint& from);

    void Send(ConnectionId id, ByteView bytes) override;
    std::size_t Backlog(ConnectionId) const override { return 0; }
    void Close(ConnectionId id) override;
    void Check(PasswordCheck check) override;
    void Refuse(PasswordCheck check) override;
    bool Cancel(ConnectionId, const std::string&) override { return false; }

    CManualClock m_clock;
    Accounts m_accounts;
    CControlService m_service;
    std::string m_strHost;
    CDatagramSocket m_discovery;
    CListenSocket m_listener;
    std::map<ConnectionId, Line> m_mapLine;
    ConnectionId m_nLastId = 0;
    CMailbox m_mailbox;
};

}  // namespace mirvale::test

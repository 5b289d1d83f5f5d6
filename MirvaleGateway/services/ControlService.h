// The control port: logs clients in and out, answers their searches and relays every other record between them.
// For the gateway's thread.
#pragma once

#include <map>
#include <unordered_map>

#include "MirvaleGateway/Accounts.h"
#include "MirvaleGateway/services/Limits.h"
#include "MirvaleGateway/services/LoginThrottle.h"
#include "MirvaleGateway/services/PasswordChecker.h"
#include "MirvaleSocket/signalling/ControlRecord.h"

namespace mirvale {

// What a phone is told when it logs in.
struct SiteOffer {
    // R allows recording, and is the only letter that the desktop phone reads.
    std::string options = "R";
    // Where it asks for its public address when it calls a user of another domain; empty for this gateway.
    std::string relayHost;
};

class CControlService final : public CStreamService {
public:
    // Gives the accounts in force; what it gives is used before it is asked again.
    using AccountSource = std::function<const Accounts&()>;
    // Takes one line for the administrator: a refused login or a dropped client. It never holds a password.
    using LogSink = std::function<void(const std::string& line)>;

    CControlService(
        CConnections& connections, CPasswordChecker& checker, const CClock& clock, AccountSource accounts,
        SiteOffer offer, LogSink log = [](const std::string& /*line*/) {});

    void OnAccept(ConnectionId connection, const SocketAddress& peer) override;
    void OnReceive(ConnectionId connection, ByteView bytes) override;
    void OnClose(ConnectionId connection) override;
    void OnTick() override;

private:
    // A login whose password waits for the throttle.
    struct HeldLogin {
        std::string address;
        std::string password;
    };

    struct Client {
        ConnectionId id;
        std::string sourceHost;
        Millis lastRecord;
        Millis anonymousSince;
        std::string address;             // empty unless logged in
        std::string gatewayName;         // what this client calls the gateway; it routes its records by that name
        std::uint64_t pendingLogin = 0;  // held or being tried
        std::optional<HeldLogin> heldLogin;
        bool dropped = false;
        CRecordCutter cutter{MAGIC_CONTROL};
        CAllowance allowance;
        CBacklog backlog;
    };

    void OnRecord(Client& client, const CRecordCutter::Cut& cut);
    void OnConnect(Client& client, CRecordReader body);
    void ReleaseHeldLogins(const std::string& source);
    std::vector<std::pair<ConnectionId, std::uint64_t>> TakeDueLogins(const std::string& source);
    bool TryPassword(Client& client);
    void OnPasswordTried(ConnectionId connection, std::uint64_t login, const std::string& address, bool known,
                         bool matches);
    void OnUserSearch(Client& client, CRecordReader body);
    void Relay(Client& sender, CRecordReader body, ByteView record);

    void LogIn(Client& client, const std::string& address);
    void RefuseLogin(Client& client, Text address, Text reason);
    void LogOut(Client& client);
    void CancelLogin(Client& client);
    void Drop(Client& client, Text reason);

    void Answer(Client& client, const CRecordBuilder& answer);
    void Deliver(Client& sender, Client& receiver, ByteView record);
    CBacklog& BacklogOf(Client& client);

    CConnections& m_connections;
    CPasswordChecker& m_checker;
    const CClock& m_clock;
    AccountSource m_accounts;
    SiteOffer m_offer;
    std::unordered_map<ConnectionId, Client> m_mapClient;
    std::unordered_map<std::string, Client*> m_mapOnline;  // by address
    std::uint64_t m_nLastLogin = 0;
    LogSink m_log;
    CLoginThrottle m_throttle;
    // By source host, then by login number, which is the order in which they came.
    std::unordered_map<std::string, std::map<std::uint64_t, ConnectionId>> m_mapHeld;
};

}  // namespace mirvale

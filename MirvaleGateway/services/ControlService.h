// The control port: logs clients in and out, answers their searches and relays every other record between them.
// For the gateway's thread.
#pragma once

#include <unordered_map>

#include "MirvaleGateway/Accounts.h"
#include "MirvaleGateway/services/Limits.h"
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

    CControlService(CConnections& connections, CPasswordChecker& checker, const CClock& clock, AccountSource accounts,
                    SiteOffer offer);

    void OnAccept(ConnectionId connection, const SocketAddress& peer) override;
    void OnReceive(ConnectionId connection, ByteView bytes) override;
    void OnClose(ConnectionId connection) override;
    void OnTick() override;

private:
    struct Client {
        ConnectionId id;
        std::string sourceHost;
        Millis lastRecord;
        Millis anonymousSince;
        std::string address;      // empty unless logged in
        std::string gatewayName;  // what this client calls the gateway; it routes its records by that name
        std::uint64_t pendingLogin = 0;
        bool dropped = false;
        CRecordCutter cutter{MAGIC_CONTROL};
        CAllowance allowance;
        CBacklog backlog;
    };

    void OnRecord(Client& client, const CRecordCutter::Cut& cut);
    void OnConnect(Client& client, CRecordReader body);
    void OnPasswordTried(ConnectionId connection, std::uint64_t login, const std::string& address, bool accepted);
    void OnUserSearch(Client& client, CRecordReader body);
    void Relay(Client& sender, CRecordReader body, ByteView record);

    void LogIn(Client& client, const std::string& address);
    void RefuseLogin(Client& client);
    void LogOut(Client& client);
    void CancelLogin(Client& client);
    void Drop(Client& client);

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
};

}  // namespace mirvale

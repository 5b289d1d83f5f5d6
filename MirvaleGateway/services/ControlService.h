// The control port: logs clients in and out, answers their searches and relays every other record between them.
// For the gateway's thread.
#pragma once

#include <deque>
#include <map>
#include <set>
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
    // Takes a password hash that is stored anew, for the account of that address, in place of the one given. Without
    // it, passwords stay as they are stored.
    using OnUpgrade =
        std::function<void(const std::string& address, const CPasswordHash& before, const CPasswordHash& after)>;

    // A phone takes at most 32 characters.
    static constexpr std::size_t MOST_PASSWORD_BYTES = 64;
    // Three addresses, that password and two numbers, with room to spare.
    static constexpr std::size_t MOST_LOGIN_BODY = 2'048;
    // More than the phones of a site behind one address translator that all log in again after a restart.
    static constexpr std::size_t MOST_HELD_PER_SOURCE = 1'000;

    CControlService(
        CConnections& connections, CPasswordChecker& checker, const CClock& clock, AccountSource accounts,
        SiteOffer offer, LogSink log = [](const std::string& /*line*/) {}, OnUpgrade onUpgrade = {});

    // What it has learnt and keeps across a restart: from where each account has logged in.
    std::vector<KnownSource> KnownSources() const { return m_throttle.KnownSources(); }
    std::uint64_t KnownSourcesVersion() const { return m_throttle.KnownSourcesVersion(); }
    void Remember(const std::vector<KnownSource>& known);

    void OnAccept(ConnectionId connection, const SocketAddress& peer) override;
    void OnReceive(ConnectionId connection, ByteView bytes) override;
    void OnClose(ConnectionId connection) override;
    void OnTick() override;

private:
    // A login whose password waits for the throttle: first for its address, then for its account.
    struct HeldLogin {
        enum class Stage { Source, Account };
        std::string address;
        std::string password;
        Stage stage = Stage::Source;
        bool sourcePaid = false;  // what is given back when it succeeds
    };
    // A login as it stands in a queue; it may have ended since.
    struct Waiting {
        std::uint64_t login;
        ConnectionId connection;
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
        bool checkTrusted = false;  // of the password that is being tried
        bool dropped = false;
        CRecordCutter cutter{MAGIC_CONTROL};
        CAllowance allowance;
        CBacklog backlog;
    };

    void OnRecord(Client& client, const CRecordCutter::Cut& cut);
    void OnConnect(Client& client, CRecordReader body);
    Client* StillWaiting(const Waiting& waiting, HeldLogin::Stage stage);
    void PassSource(Client& client, bool pays = true);
    void ReleaseSource(const std::string& source);
    void ReleaseGate(const std::string& key);
    void TryPassword(Client& client, const CLoginThrottle::Gate& gate);
    void Wake(bool gate, const std::string& key);
    void OnPasswordTried(ConnectionId connection, std::uint64_t login, const std::string& source,
                         const std::string& address, bool known, bool sourcePaid, const PasswordResult& result);
    void OnUserSearch(Client& client, CRecordReader body);
    void Relay(Client& sender, CRecordReader body, ByteView record);

    void LogIn(Client& client, const std::string& address);
    void RefuseLogin(Client& client, Text address, Text reason);
    void LogOut(Client& client);
    void CancelLogin(Client& client);
    void Drop(Client& client, Text reason);

    void Answer(Client& client, const CRecordBuilder& answer);
    void Deliver(Client& sender, Client& receiver, ByteView record);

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
    // Held logins by source host, in the order in which they came, and by account gate, in the order in which their
    // source let them through. Each queue is in m_setWake at the time when it may go on.
    std::unordered_map<std::string, std::deque<Waiting>> m_mapSourceQueue;
    std::unordered_map<std::string, std::pair<CLoginThrottle::Gate, std::deque<Waiting>>> m_mapGateQueue;
    std::set<std::tuple<Millis, bool, std::string>> m_setWake;  // when, whether a gate, which
    // Logins of each source that are held, and that are tried or wait at their account.
    std::unordered_map<std::string, std::size_t> m_mapHeldCount;
    std::unordered_map<std::string, std::size_t> m_mapBusyCount;
    std::deque<std::pair<bool, std::string>> m_listToWake;
    bool m_bWaking = false;
    OnUpgrade m_onUpgrade;
};

}  // namespace mirvale

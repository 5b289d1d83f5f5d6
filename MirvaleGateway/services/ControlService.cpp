#include "MirvaleGateway/services/ControlService.h"

#include <algorithm>

#include "MirvaleGateway/services/UserSearch.h"

namespace mirvale {
namespace {

int CostOf(std::uint8_t command) {
    switch (command) {
    case CMD_CONNECT: return CAllowance::COST_OF_LOGIN;
    case CMD_USER_SEARCH: return CAllowance::COST_OF_SEARCH;
    default: return 1;
    }
}

// What a client sent is shown in one line, so a line break or a terminal's control code in it becomes a question mark;
// a long text is cut between two characters.
std::string ForTheLog(Text text) {
    constexpr std::size_t MOST = 80;
    std::string shown;
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (shown.size() >= MOST && (byte & 0xC0) != 0x80) return shown + "...";
        shown += byte < ' ' || byte == 0x7F ? '?' : character;
    }
    return shown;
}

std::string Who(Text address, const std::string& sourceHost) {
    return address.empty() ? "a client at " + sourceHost : ForTheLog(address) + " at " + sourceHost;
}

}  // namespace

CControlService::CControlService(CConnections& connections, CPasswordChecker& checker, const CClock& clock,
                                 AccountSource accounts, SiteOffer offer, LogSink log)
    : m_connections(connections),
      m_checker(checker),
      m_clock(clock),
      m_accounts(std::move(accounts)),
      m_offer(std::move(offer)),
      m_log(std::move(log)) {}

void CControlService::OnAccept(ConnectionId connection, const SocketAddress& peer) {
    const Millis now = m_clock.Now();
    m_mapClient.emplace(connection,
                        Client{.id = connection, .sourceHost = peer.host, .lastRecord = now, .anonymousSince = now});
}

void CControlService::OnReceive(ConnectionId connection, ByteView bytes) {
    Client& client = m_mapClient.at(connection);
    client.cutter.Append(bytes);
    while (!client.dropped) {
        const CRecordCutter::Cut cut = client.cutter.Next();
        if (cut.status == CRecordCutter::Status::NeedMore) break;
        if (cut.status != CRecordCutter::Status::Record) return Drop(client, "it sent what is no control record");
        OnRecord(client, cut);
    }
    // A client that once sent a file does not keep the buffer for it.
    if (client.cutter.Held() == 0) client.cutter = CRecordCutter();
}

void CControlService::OnClose(ConnectionId connection) {
    LogOut(m_mapClient.at(connection));
    m_mapClient.erase(connection);
}

void CControlService::OnTick() {
    const Millis now = m_clock.Now();
    for (auto& [id, client] : m_mapClient) {
        if (client.dropped) continue;
        if (client.address.empty() && client.pendingLogin == 0 && now - client.anonymousSince >= LOGIN_LIMIT) {
            Drop(client, "it did not log in");
        } else if (now - client.lastRecord >= SILENCE_LIMIT) {
            Drop(client, "it fell silent");
        } else if (BacklogOf(client).IsStalled(now)) {
            Drop(client, "it does not read");
        }
    }
    m_throttle.Forget(now);
    // The source whose login has waited longest goes first, which matters where two wait for one account.
    std::vector<std::pair<std::uint64_t, std::string>> sources;
    for (const auto& [source, queue] : m_mapHeld) sources.emplace_back(queue.begin()->first, source);
    std::ranges::sort(sources);
    for (const auto& [oldest, source] : sources) ReleaseHeldLogins(source);
}

void CControlService::OnRecord(Client& client, const CRecordCutter::Cut& cut) {
    client.lastRecord = m_clock.Now();
    if (!client.allowance.Spend(CostOf(cut.header->command), client.lastRecord)) {
        return Drop(client, "it sent too many requests");
    }

    // The first four are between a client and the gateway in every kind: relayed, they would let one user speak to
    // another as the gateway.
    const bool request = cut.header->kind == KIND_ENQ;
    const CRecordReader body(cut.body);
    switch (cut.header->command) {
    case CMD_CONNECT:
        if (request) OnConnect(client, body);
        break;
    case CMD_DISCONNECT:
        if (request) LogOut(client);
        break;
    case CMD_USER_SEARCH:
        if (request) OnUserSearch(client, body);
        break;
    case CMD_HB: break;
    default: Relay(client, body, cut.record);
    }
}

// A client that is logged in stays so while its password is tried: the hourly login must not disturb a call.
void CControlService::OnConnect(Client& client, CRecordReader body) {
    const std::string sender = body.String();
    client.gatewayName = body.String();
    const std::string address = body.String();
    std::string password = body.String();
    if (!body.Ok() || sender != address) return RefuseLogin(client, address, "the request is malformed");

    CancelLogin(client);
    client.pendingLogin = ++m_nLastLogin;
    client.heldLogin = HeldLogin{address, std::move(password)};
    m_mapHeld[client.sourceHost].emplace(client.pendingLogin, client.id);
    ReleaseHeldLogins(std::string(client.sourceHost));
}

void CControlService::ReleaseHeldLogins(const std::string& source) {
    for (bool more = true; more;) {
        more = false;
        for (const auto& [id, login] : TakeDueLogins(source)) {
            const auto client = m_mapClient.find(id);
            if (client == m_mapClient.end() || client->second.pendingLogin != login || !client->second.heldLogin) {
                continue;
            }
            more = TryPassword(client->second) || more;
        }
    }
}

// In the order in which they came, as far as the source may try; one whose account must wait lets the next go first.
// Each is paid for here, and tried only once the queue is left alone, because a login may end another.
std::vector<std::pair<ConnectionId, std::uint64_t>> CControlService::TakeDueLogins(const std::string& source) {
    std::vector<std::pair<ConnectionId, std::uint64_t>> due;
    const auto queue = m_mapHeld.find(source);
    if (queue == m_mapHeld.end()) return due;
    const Millis now = m_clock.Now();
    auto& held = queue->second;
    for (auto entry = held.begin(); entry != held.end() && m_throttle.SourceMayTry(source, now);) {
        const auto client = m_mapClient.find(entry->second);
        if (client == m_mapClient.end() || client->second.pendingLogin != entry->first || !client->second.heldLogin) {
            entry = held.erase(entry);
        } else if (const std::string& address = client->second.heldLogin->address;
                   m_throttle.AccountMayTry(address, source, now)) {
            m_throttle.Tried(address, source, now);
            due.emplace_back(entry->second, entry->first);
            entry = held.erase(entry);
        } else {
            ++entry;
        }
    }
    if (held.empty()) m_mapHeld.erase(queue);
    return due;
}

// A password that matched the last time needs no worker: phones log in again every hour, and their logins must not
// wait behind somebody's guesses. It is looked at only once the throttle has let the login through, so that it is
// tried no faster than any other.
bool CControlService::TryPassword(Client& client) {
    HeldLogin login = std::move(*client.heldLogin);
    client.heldLogin.reset();
    const Accounts& accounts = m_accounts();
    if (accounts.empty()) {
        RefuseLogin(client, login.address, "the gateway has no accounts");
        return false;
    }

    // For an unknown address somebody else's hash is tried, and the result ignored: the time that a refusal takes must
    // not tell who has an account.
    const auto account = accounts.find(login.address);
    const bool known = account != accounts.end();
    if (known && account->second.password.MatchesRemembered(login.password)) {
        m_throttle.Succeeded(login.address, client.sourceHost, m_clock.Now());
        OnPasswordTried(client.id, client.pendingLogin, login.address, true, true);
        return true;
    }
    m_checker.Check({.connection = client.id,
                     .sourceHost = client.sourceHost,
                     .hash = (known ? account : accounts.begin())->second.password,
                     .password = std::move(login.password),
                     .onDone = [this, id = client.id, number = client.pendingLogin, address = login.address,
                                source = client.sourceHost, known](bool matches) {
                         if (known && matches) m_throttle.Succeeded(address, source, m_clock.Now());
                         OnPasswordTried(id, number, address, known, matches);
                         ReleaseHeldLogins(source);
                     }});
    return false;
}

void CControlService::OnPasswordTried(ConnectionId connection, std::uint64_t login, const std::string& address,
                                      bool known, bool matches) {
    const auto found = m_mapClient.find(connection);
    if (found == m_mapClient.end() || found->second.pendingLogin != login) return;
    found->second.pendingLogin = 0;
    if (!known) return RefuseLogin(found->second, address, "there is no such account");
    if (!matches) return RefuseLogin(found->second, address, "the password is wrong");
    LogIn(found->second, address);
}

// The gateway's answers name no destination: a phone would take it for a result here, and for a line of its gateway
// list in the answer to a login.
void CControlService::OnUserSearch(Client& client, CRecordReader body) {
    const std::string sender = body.String();
    const std::string text = body.String();
    const bool allowed = body.Ok() && !client.address.empty() && sender == client.address;

    CRecordBuilder answer(allowed ? KIND_ACK : KIND_NAK, CMD_USER_SEARCH);
    answer.String(client.gatewayName);
    if (allowed) answer.Items(SearchUsers(m_accounts(), text, MAX_RECORD_SIZE - answer.Size()));
    Answer(client, answer);
}

// What cannot be delivered is not answered; the sender's own time-out reports it.
void CControlService::Relay(Client& sender, CRecordReader body, ByteView record) {
    if (sender.address.empty() || body.String() != sender.address) return;
    const auto receiver = m_mapOnline.find(body.String());
    if (receiver != m_mapOnline.end()) Deliver(sender, *receiver->second, record);
}

void CControlService::LogIn(Client& client, const std::string& address) {
    LogOut(client);
    // The old connection is only closed. Told to disconnect, that phone would log in again at once, and the two would
    // throw each other out as fast as they can.
    if (const auto elsewhere = m_mapOnline.find(address); elsewhere != m_mapOnline.end()) {
        Drop(*elsewhere->second, "its user logged in elsewhere");
    }
    client.address = address;
    m_mapOnline.emplace(address, &client);

    CRecordBuilder answer(KIND_ACK, CMD_CONNECT);
    answer.String(client.gatewayName).String("OPTION:" + m_offer.options);
    if (!m_offer.relayHost.empty()) answer.String("MVSVIP:" + m_offer.relayHost);
    Answer(client, answer);
}

void CControlService::RefuseLogin(Client& client, Text address, Text reason) {
    m_log(Format("login refused for %s: %s", Who(address, client.sourceHost).c_str(), std::string(reason).c_str()));
    LogOut(client);
    Answer(client, CRecordBuilder(KIND_NAK, CMD_CONNECT).String(client.gatewayName));
}

void CControlService::LogOut(Client& client) {
    CancelLogin(client);
    if (client.address.empty()) return;
    m_mapOnline.erase(std::exchange(client.address, {}));
    client.anonymousSince = m_clock.Now();
}

void CControlService::CancelLogin(Client& client) {
    const std::uint64_t login = std::exchange(client.pendingLogin, 0);
    if (login == 0) return;
    if (!client.heldLogin) return m_checker.Cancel(client.id, client.sourceHost);
    client.heldLogin.reset();
    const auto queue = m_mapHeld.find(client.sourceHost);
    if (queue != m_mapHeld.end() && queue->second.erase(login) != 0 && queue->second.empty()) m_mapHeld.erase(queue);
}

void CControlService::Drop(Client& client, Text reason) {
    if (client.dropped) return;
    m_log(Format("dropped %s: %s", Who(client.address, client.sourceHost).c_str(), std::string(reason).c_str()));
    LogOut(client);
    client.dropped = true;
    m_connections.Close(client.id);
}

void CControlService::Answer(Client& client, const CRecordBuilder& answer) {
    const std::optional<Bytes> record = answer.Build();
    if (!record) return Drop(client, "its answer could not be built");
    Deliver(client, client, *record);
}

void CControlService::Deliver(Client& sender, Client& receiver, ByteView record) {
    switch (BacklogOf(receiver).Add(sender.address, record.size(), m_clock.Now())) {
    case CBacklog::Verdict::Fits: return m_connections.Send(receiver.id, record);
    case CBacklog::Verdict::SenderFloods: return Drop(sender, "it floods another user");
    case CBacklog::Verdict::ReceiverIsSlow: return Drop(receiver, "it does not read");
    }
}

CBacklog& CControlService::BacklogOf(Client& client) {
    if (m_connections.Backlog(client.id) == 0) client.backlog.Clear();
    return client.backlog;
}

}  // namespace mirvale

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

void CountDown(std::unordered_map<std::string, std::size_t>& counts, const std::string& key) {
    const auto count = counts.find(key);
    if (count != counts.end() && --count->second == 0) counts.erase(count);
}

std::string Who(Text address, const std::string& sourceHost) {
    return address.empty() ? "a client at " + sourceHost : ForTheLog(address) + " at " + sourceHost;
}

}  // namespace

CControlService::CControlService(CConnections& connections, CPasswordChecker& checker, const CClock& clock,
                                 AccountSource accounts, SiteOffer offer, LogSink log, OnUpgrade onUpgrade)
    : m_connections(connections),
      m_checker(checker),
      m_clock(clock),
      m_accounts(std::move(accounts)),
      m_offer(std::move(offer)),
      m_log(std::move(log)),
      m_onUpgrade(std::move(onUpgrade)) {}

void CControlService::Remember(const std::vector<KnownSource>& known) {
    for (const auto& [account, source] : known) m_throttle.Remember(account, source);
}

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
        // A login longer than any that a phone sends ends its connection as soon as its header says so: it is not
        // gathered, and so not kept.
        if (cut.header && cut.header->command == CMD_CONNECT && cut.header->length > MOST_LOGIN_BODY) {
            return Drop(client, "it sent a login longer than any phone's");
        }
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
        // A login that waits for its turn counts against the limit; one whose password is being tried does not.
        const bool tried = client.pendingLogin != 0 && !client.heldLogin;
        if (client.address.empty() && !tried && now - client.anonymousSince >= LOGIN_LIMIT) {
            Drop(client, "it did not log in");
        } else if (now - client.lastRecord >= SILENCE_LIMIT) {
            Drop(client, "it fell silent");
        } else if (client.backlog.IsStalled(m_connections.Backlog(client.id), now)) {
            Drop(client, "it does not read");
        }
    }
    m_throttle.Forget(now);
    while (!m_setWake.empty() && std::get<Millis>(*m_setWake.begin()) <= now) {
        const auto [when, gate, key] = m_setWake.extract(m_setWake.begin()).value();
        Wake(gate, key);
    }
}

// A login that is let through can succeed at once and let others through in turn: they wait here for the first.
void CControlService::Wake(bool gate, const std::string& key) {
    m_listToWake.emplace_back(gate, key);
    if (m_bWaking) return;
    m_bWaking = true;
    while (!m_listToWake.empty()) {
        const auto [isGate, which] = std::move(m_listToWake.front());
        m_listToWake.pop_front();
        if (isGate) {
            ReleaseGate(which);
        } else {
            ReleaseSource(which);
        }
    }
    m_bWaking = false;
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
    // Refused at once, which tells nothing: no phone sends it, and it is not worth keeping.
    if (password.size() > MOST_PASSWORD_BYTES) return RefuseLogin(client, address, "the password is too long");

    CancelLogin(client);
    std::size_t& held = m_mapHeldCount[client.sourceHost];
    if (held >= MOST_HELD_PER_SOURCE) return Drop(client, "too many logins from its address wait");
    ++held;
    client.pendingLogin = ++m_nLastLogin;
    client.heldLogin = HeldLogin{address, std::move(password)};
    // Where the account has logged in before, its own allowance there is all it pays: so the phones of a site behind
    // one address translator, which all log in at once after a restart, are not held up by the address's limit.
    if (!m_throttle.GateOf(address, client.sourceHost).source.empty()) return PassSource(client, false);
    const auto queue = m_mapSourceQueue.find(client.sourceHost);
    if ((queue == m_mapSourceQueue.end() || queue->second.empty()) &&
        m_throttle.SourceMayTry(client.sourceHost, m_clock.Now())) {
        return PassSource(client);
    }
    std::deque<Waiting>& waiting = m_mapSourceQueue[client.sourceHost];
    waiting.push_back({client.pendingLogin, client.id});
    if (waiting.size() == 1) m_setWake.emplace(m_throttle.SourceReadyAt(client.sourceHost), false, client.sourceHost);
}

CControlService::Client* CControlService::StillWaiting(const Waiting& waiting, HeldLogin::Stage stage) {
    const auto client = m_mapClient.find(waiting.connection);
    if (client == m_mapClient.end() || client->second.pendingLogin != waiting.login || !client->second.heldLogin ||
        client->second.heldLogin->stage != stage) {
        return nullptr;
    }
    return &client->second;
}

// The source has paid; the account's turn comes next. A newcomer may take the tries that the account keeps for those
// who have not failed, so a user who comes from a new address need not wait behind somebody who guesses.
void CControlService::PassSource(Client& client, bool pays) {
    const Millis now = m_clock.Now();
    if (pays) m_throttle.SourcePays(client.sourceHost, now);
    HeldLogin& login = *client.heldLogin;
    login.sourcePaid = pays;
    login.stage = HeldLogin::Stage::Account;
    std::size_t& busy = m_mapBusyCount[client.sourceHost];
    const bool newcomer = busy == 0 && !m_throttle.HasFailed(client.sourceHost, now);
    ++busy;
    const CLoginThrottle::Gate gate = m_throttle.GateOf(login.address, client.sourceHost);
    const std::string key = gate.Key();
    const auto queue = m_mapGateQueue.find(key);
    const bool first = queue == m_mapGateQueue.end() || queue->second.second.empty();
    if ((first || newcomer) && m_throttle.GateMayTry(gate, newcomer, now)) return TryPassword(client, gate);
    auto& [queued, waiting] = m_mapGateQueue.try_emplace(key, gate, std::deque<Waiting>()).first->second;
    waiting.push_back({client.pendingLogin, client.id});
    if (waiting.size() == 1) m_setWake.emplace(m_throttle.GateReadyAt(gate), true, key);
}

// Each login leaves a queue once, whatever stands in it, so that a login costs the same however many are held.
void CControlService::ReleaseSource(const std::string& source) {
    while (true) {
        const auto queue = m_mapSourceQueue.find(source);
        if (queue == m_mapSourceQueue.end()) return;
        if (queue->second.empty()) {
            m_mapSourceQueue.erase(queue);
            return;
        }
        if (!m_throttle.SourceMayTry(source, m_clock.Now())) {
            m_setWake.emplace(m_throttle.SourceReadyAt(source), false, source);
            return;
        }
        const Waiting next = queue->second.front();
        queue->second.pop_front();
        if (Client* client = StillWaiting(next, HeldLogin::Stage::Source)) PassSource(*client);
    }
}

void CControlService::ReleaseGate(const std::string& key) {
    while (true) {
        const auto queue = m_mapGateQueue.find(key);
        if (queue == m_mapGateQueue.end()) return;
        auto& [gate, waiting] = queue->second;
        if (waiting.empty()) {
            m_mapGateQueue.erase(queue);
            return;
        }
        if (!m_throttle.GateMayTry(gate, false, m_clock.Now())) {
            m_setWake.emplace(m_throttle.GateReadyAt(gate), true, key);
            return;
        }
        const Waiting next = waiting.front();
        waiting.pop_front();
        if (Client* client = StillWaiting(next, HeldLogin::Stage::Account))
            TryPassword(*client, CLoginThrottle::Gate(gate));
    }
}

// A password that matched the last time needs no worker: phones log in again every hour, and their logins must not
// wait behind somebody's guesses. It is looked at only once the throttle has let the login through, so that it is
// tried no faster than any other.
void CControlService::TryPassword(Client& client, const CLoginThrottle::Gate& gate) {
    m_throttle.GatePays(gate, m_clock.Now());
    HeldLogin login = std::move(*client.heldLogin);
    client.heldLogin.reset();
    CountDown(m_mapHeldCount, client.sourceHost);
    const Accounts& accounts = m_accounts();
    const auto account = accounts.find(login.address);
    const bool known = account != accounts.end();
    if (known && account->second.password.MatchesRemembered(login.password)) {
        return OnPasswordTried(client.id, client.pendingLogin, client.sourceHost, login.address, true, login.sourcePaid,
                               {.matches = true});
    }
    // A name that has no account is not hashed, but its refusal takes as long as if it had been.
    PasswordCheck check{.connection = client.id,
                        .sourceHost = client.sourceHost,
                        .hash = known ? account->second.password : CPasswordHash(),
                        .password = std::move(login.password),
                        .onDone =
                            [this, id = client.id, number = client.pendingLogin, source = client.sourceHost,
                             address = login.address, known, paid = login.sourcePaid](const PasswordResult& result) {
                                OnPasswordTried(id, number, source, address, known, paid, result);
                            },
                        .trusted = !m_throttle.HasFailed(client.sourceHost, m_clock.Now())};
    client.checkTrusted = check.trusted && known;
    if (known && m_onUpgrade) {
        check.onStoredAnew = [this, address = login.address, before = check.hash](const CPasswordHash& stored) {
            m_onUpgrade(address, before, stored);
        };
    }
    if (known) {
        m_checker.Check(std::move(check));
    } else {
        m_checker.Refuse(std::move(check));
    }
}

// Whether or not the login still waits, what its check showed counts.
void CControlService::OnPasswordTried(ConnectionId connection, std::uint64_t login, const std::string& source,
                                      const std::string& address, bool known, bool sourcePaid,
                                      const PasswordResult& result) {
    const Millis now = m_clock.Now();
    CountDown(m_mapBusyCount, source);
    const bool good = known && result.matches;
    if (good) {
        m_throttle.Succeeded(address, source, sourcePaid, now);
    } else {
        m_throttle.Failed(source, now);
    }

    if (const auto found = m_mapClient.find(connection);
        found != m_mapClient.end() && found->second.pendingLogin == login) {
        Client& client = found->second;
        client.pendingLogin = 0;
        if (!known) {
            RefuseLogin(client, address, "there is no such account");
        } else if (!result.matches) {
            RefuseLogin(client, address, "the password is wrong");
        } else {
            LogIn(client, address);
        }
    }
    // A success gives tries back.
    if (good) {
        Wake(false, source);
        Wake(true, m_throttle.GateOf(address, source).Key());
        Wake(true, CLoginThrottle::Gate{address, {}}.Key());
    }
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

// What is held stays in its queue until it comes to the front, where it is seen to have ended.
void CControlService::CancelLogin(Client& client) {
    const std::uint64_t login = std::exchange(client.pendingLogin, 0);
    if (login == 0) return;
    if (!client.heldLogin) {
        // A trusted check goes on: a phone that gave up waiting comes back 30 s later, and then finds its password
        // known. Where a check has begun, its answer still comes and counts.
        if (!client.checkTrusted && m_checker.Cancel(client.id, client.sourceHost)) {
            CountDown(m_mapBusyCount, client.sourceHost);
        }
        return;
    }
    if (client.heldLogin->stage == HeldLogin::Stage::Account) CountDown(m_mapBusyCount, client.sourceHost);
    client.heldLogin.reset();
    CountDown(m_mapHeldCount, client.sourceHost);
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
    switch (receiver.backlog.Add(sender.id, record.size(), m_connections.Backlog(receiver.id), m_clock.Now())) {
    case CBacklog::Verdict::Fits: return m_connections.Send(receiver.id, record);
    case CBacklog::Verdict::SenderFloods: return Drop(sender, "it floods another user");
    case CBacklog::Verdict::Shed: return;
    }
}

}  // namespace mirvale

#include "MirvaleGateway/services/ControlService.h"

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

}  // namespace

CControlService::CControlService(CConnections& connections, CPasswordChecker& checker, const CClock& clock,
                                 AccountSource accounts, SiteOffer offer)
    : m_connections(connections),
      m_checker(checker),
      m_clock(clock),
      m_accounts(std::move(accounts)),
      m_offer(std::move(offer)) {}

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
        if (cut.status != CRecordCutter::Status::Record) return Drop(client);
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
        const bool loiters =
            client.address.empty() && client.pendingLogin == 0 && now - client.anonymousSince >= LOGIN_LIMIT;
        if (loiters || now - client.lastRecord >= SILENCE_LIMIT || BacklogOf(client).IsStalled(now)) Drop(client);
    }
}

void CControlService::OnRecord(Client& client, const CRecordCutter::Cut& cut) {
    client.lastRecord = m_clock.Now();
    if (!client.allowance.Spend(CostOf(cut.header->command), client.lastRecord)) return Drop(client);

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
    const Accounts& accounts = m_accounts();
    if (!body.Ok() || sender != address || accounts.empty()) return RefuseLogin(client);

    // For an unknown address somebody else's hash is tried, and the result ignored: the time that a refusal takes must
    // not tell who has an account.
    const auto account = accounts.find(address);
    const bool known = account != accounts.end();
    CancelLogin(client);
    client.pendingLogin = ++m_nLastLogin;
    m_checker.Check({.connection = client.id,
                     .sourceHost = client.sourceHost,
                     .hash = (known ? account : accounts.begin())->second.password,
                     .password = std::move(password),
                     .onDone = [this, id = client.id, login = client.pendingLogin, address, known](bool matches) {
                         OnPasswordTried(id, login, address, known && matches);
                     }});
}

void CControlService::OnPasswordTried(ConnectionId connection, std::uint64_t login, const std::string& address,
                                      bool accepted) {
    const auto found = m_mapClient.find(connection);
    if (found == m_mapClient.end() || found->second.pendingLogin != login) return;
    found->second.pendingLogin = 0;
    if (!accepted) return RefuseLogin(found->second);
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
    if (const auto elsewhere = m_mapOnline.find(address); elsewhere != m_mapOnline.end()) Drop(*elsewhere->second);
    client.address = address;
    m_mapOnline.emplace(address, &client);

    CRecordBuilder answer(KIND_ACK, CMD_CONNECT);
    answer.String(client.gatewayName).String("OPTION:" + m_offer.options);
    if (!m_offer.relayHost.empty()) answer.String("MVSVIP:" + m_offer.relayHost);
    Answer(client, answer);
}

void CControlService::RefuseLogin(Client& client) {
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
    if (std::exchange(client.pendingLogin, 0) != 0) m_checker.Cancel(client.id, client.sourceHost);
}

void CControlService::Drop(Client& client) {
    LogOut(client);
    client.dropped = true;
    m_connections.Close(client.id);
}

void CControlService::Answer(Client& client, const CRecordBuilder& answer) {
    const std::optional<Bytes> record = answer.Build();
    if (!record) return Drop(client);
    Deliver(client, client, *record);
}

void CControlService::Deliver(Client& sender, Client& receiver, ByteView record) {
    switch (BacklogOf(receiver).Add(sender.address, record.size(), m_clock.Now())) {
    case CBacklog::Verdict::Fits: return m_connections.Send(receiver.id, record);
    case CBacklog::Verdict::SenderFloods: return Drop(sender);
    case CBacklog::Verdict::ReceiverIsSlow: return Drop(receiver);
    }
}

CBacklog& CControlService::BacklogOf(Client& client) {
    if (m_connections.Backlog(client.id) == 0) client.backlog.Clear();
    return client.backlog;
}

}  // namespace mirvale

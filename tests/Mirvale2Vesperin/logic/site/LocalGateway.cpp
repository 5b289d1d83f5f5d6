/*
 * Runs the control service behind a loopback listener and answers discovery datagrams. Each
 * accepted socket gets an id and a Line; OnReceive() cuts its bytes into records, logs them in
 * `sent` and hands them to the service, which acts through Send(), Close(), Check() and Refuse().
 * Closing and password verdicts go through the mailbox, so they take effect only when the event
 * loop runs, which Settle() drives.
 */
#include "tests/Mirvale2Vesperin/logic/site/LocalGateway.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <algorithm>
#include <stdexcept>

#include "MirvaleGateway/services/Discovery.h"
#include "platform/Random.h"

namespace mirvale::test {

// On loopback a packet has arrived when the call that sends it returns, so an idle event loop means an idle network.
void Settle() {
    // The bound turns phones that answer each other endlessly into a failing test instead of a
    // hanging one.
    constexpr int MOST_ROUNDS = 100'000;
    for (int round = 0; round < MOST_ROUNDS; ++round) {
        RunPostedMessages();
        if (!QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents)) {
            // processEvents() can leave objects given to deleteLater() alive, so they are deleted
            // on request once nothing else is pending.
            return QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    throw std::runtime_error("the phones never come to rest");
}

// The service asks for the accounts through the lambda, so users added after construction are
// found as well.
CLocalGateway::CLocalGateway(Text options)
    : m_service(*this, *this, m_clock, [this]() -> const Accounts& { return m_accounts; }, {std::string(options)}),
      m_discovery({.onReceive = std::bind_front(&CLocalGateway::OnDatagram, this)}),
      m_listener({.onAccept = std::bind_front(&CLocalGateway::OnAccept, this)}) {
    // The discovery port is fixed, so gateways that run side by side each need an address of their own.
    do {
        // The first and last numbers stay within 1 to 254: a byte of 253 gives 254, and 255 wraps
        // round to 2. If Open() fails, another address is drawn.
        const Bytes random = RandomBytes(3);
        m_strHost = Format("127.%d.%d.%d", 1 + random[0] % 254, random[1], 1 + random[2] % 254);
    } while (!m_discovery.Open({m_strHost, PORT_NEGO}));
    Start();
}

void CLocalGateway::AddUser(const std::string& address) {
    m_accounts.emplace(address, Account{"利用者", CPasswordHash(PASSWORD, 1)});
}

void CLocalGateway::Start() {
    constexpr int BACKLOG = 16;
    // `m_strHost` outlives Stop(), so a restarted gateway is found where ListLine() has said it
    // is.
    if (m_listener.Listen({m_strHost, PORT_CONTROL}, BACKLOG) != CListenSocket::ListenResult::Listening) {
        throw std::runtime_error("the gateway cannot listen");
    }
}

void CLocalGateway::Stop() {
    // The listener goes first, or a phone that loses its line could connect again while Settle()
    // runs.
    m_listener.Close();
    // Close() only posts, so the map does not change under this loop.
    for (const auto& [id, line] : m_mapLine) Close(id);
    Settle();
}

void CLocalGateway::Cut(Text address) {
    for (const auto& [id, line] : m_mapLine) {
        if (line.address == address) Close(id);
    }
}

void CLocalGateway::Inject(Text address, ByteView bytes) {
    for (const auto& [id, line] : m_mapLine) {
        // This bypasses the service and `sent`, but an unplugged phone still gets nothing.
        if (line.address == address) Send(id, bytes);
    }
}

int CLocalGateway::Count(Text from, Text to, Kind kind, ControlCommand command) const {
    return static_cast<int>(std::ranges::count_if(sent, [&](const SentRecord& record) {
        return record.from == from && record.to == to && record.header.kind == kind && record.header.command == command;
    }));
}

void CLocalGateway::OnAccept(std::unique_ptr<CStreamSocket> socket) {
    const ConnectionId id = ++m_nLastId;
    socket->SetEvents(
        {.onReceive = std::bind_front(&CLocalGateway::OnReceive, this, id), .onClose = [this, id](int) { Close(id); }});
    m_service.OnAccept(id, {socket->Peer().host});
    m_mapLine[id].socket = std::move(socket);
}

void CLocalGateway::OnReceive(ConnectionId id, ByteView bytes) {
    // The reference holds for the whole loop, even if the service closes this line meanwhile,
    // because the erasing is posted.
    Line& line = m_mapLine.at(id);
    line.cutter.Append(bytes);
    for (auto cut = line.cutter.Next(); cut.status == CRecordCutter::Status::Record; cut = line.cutter.Next()) {
        CRecordReader body(cut.body);
        // Braces evaluate from left to right, so the first string read becomes `from` and the
        // second `to`.
        SentRecord record{{.header = cut.header.value_or(T_HEADER()), .data = {cut.body.begin(), cut.body.end()}},
                          body.String(),
                          body.String()};
        line.address = record.from;
        // Dropped before it is logged, so Count() does not see what an unplugged phone sends.
        if (unplugged.contains(line.address)) continue;
        sent.push_back(std::move(record));
        // A test's hour goes by in no time, and must not look like a flood.
        m_clock.Sleep(1s);
        m_service.OnReceive(id, cut.record);
    }
}

void CLocalGateway::OnDatagram(ByteView datagram, const Endpoint& from) {
    const SocketAddress source{from.host, static_cast<std::uint16_t>(from.port)};
    const Bytes answer = AnswerDiscovery({datagram, source, m_strHost}, PORT_CONTROL);
    if (answersDiscovery && !answer.empty()) m_discovery.SendTo(answer, from);
}

void CLocalGateway::Send(ConnectionId id, ByteView bytes) {
    const auto line = m_mapLine.find(id);
    if (line != m_mapLine.end() && !unplugged.contains(line->second.address)) line->second.socket->Send(bytes);
}

void CLocalGateway::Close(ConnectionId id) {
    // Erasing destroys the socket, which may be the very one whose onClose is calling. A second
    // Close() for the same id erases nothing, so the service hears of each loss once.
    m_mailbox.Post([this, id] {
        if (m_mapLine.erase(id)) m_service.OnClose(id);
    });
}

void CLocalGateway::Check(PasswordCheck check) {
    // Posted, so that onDone never runs inside the service's own call to Check().
    m_mailbox.Post([check = std::move(check)] { check.onDone({.matches = check.hash.Matches(check.password)}); });
}

void CLocalGateway::Refuse(PasswordCheck check) {
    m_mailbox.Post([check = std::move(check)] { check.onDone({}); });
}

}  // namespace mirvale::test

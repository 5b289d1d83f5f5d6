#include "platform/SocketStream.h"

#include <linux/sockios.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cerrno>

#include "platform/SocketAddress.h"

namespace mirvale {
namespace {

// Beyond this the bytes stay with the network, which slows the sender down.
constexpr std::size_t READ_LIMIT = 64 << 10;
// Sent bytes are dropped from the front of the queue once there are this many.
constexpr std::size_t COMPACT_SIZE = 64 << 10;
// How long a closed socket goes on trying to hand over its last bytes.
constexpr Millis LINGER_LIMIT = 10s;
// How often it looks whether the peer has acknowledged them.
constexpr Millis ACKNOWLEDGEMENT_PERIOD = 10ms;
// Reads of what the peer still sends, at most, before the event loop runs again.
constexpr int DROPS_AT_A_TIME = 64;

// -1 with errno, or the count, which is 0 only when the network takes nothing now.
ssize_t SendSome(int socket, ByteView bytes) {
    const ssize_t sent = TEMP_FAILURE_RETRY(send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT));
    return sent < 0 && errno == EAGAIN ? 0 : sent;
}

// False when `limit` passed before the peer took the connection or refused it. The socket is writable then.
bool AwaitAnswer(int socket, CClock& clock, Millis limit) {
    bool answered = false;
    QSocketNotifier writable(socket, QSocketNotifier::Write);
    QObject::connect(&writable, &QSocketNotifier::activated, [&] {
        writable.setEnabled(false);
        answered = true;
    });
    return clock.WaitUntil([&] { return answered; }, limit);
}

// What a closed socket still has to do: hand over its last bytes and end its side in order. Closing with bytes unread
// would reset the connection, and a reset can throw away the last bytes before they have gone out. Once the peer has
// acknowledged every byte and the end, a reset can lose nothing of ours, so the descriptor goes then, or when the peer
// ends too; a peer that stays connected does not keep it.
class CLingering final : public QObject {
public:
    CLingering(CDescriptor socket, Bytes rest)
        : QObject(QAbstractEventDispatcher::instance()),
          m_socket(std::move(socket)),
          m_rest(std::move(rest)),
          m_writable(m_socket.Get(), QSocketNotifier::Write),
          m_readable(m_socket.Get(), QSocketNotifier::Read) {
        connect(&m_writable, &QSocketNotifier::activated, this, &CLingering::Write);
        connect(&m_readable, &QSocketNotifier::activated, this, &CLingering::Drop);
        connect(&m_acknowledged, &QTimer::timeout, this, &CLingering::EndWhenAcknowledged);
        QTimer::singleShot(LINGER_LIMIT, this, &QObject::deleteLater);
    }

private:
    void Write() {
        const ssize_t sent = SendSome(m_socket.Get(), ByteView(m_rest).subspan(m_nSent));
        if (sent > 0) m_nSent += static_cast<std::size_t>(sent);
        if (sent >= 0 && m_nSent < m_rest.size()) return;
        m_writable.setEnabled(false);
        if (sent < 0) return deleteLater();
        shutdown(m_socket.Get(), SHUT_WR);
        m_acknowledged.start(ACKNOWLEDGEMENT_PERIOD);
        EndWhenAcknowledged();
    }

    void Drop() {
        const Far far = DropWhatWaits();
        if (far == Far::Open) return;
        m_readable.setEnabled(false);
        // A peer that has ended its side may still read what is left to send.
        if (far == Far::Broken || !m_writable.isEnabled()) deleteLater();
    }

    enum class Far { Open, Ended, Broken };
    // A peer that sends without pause is still open after a bounded number of reads.
    Far DropWhatWaits() const {
        std::array<std::byte, 4096> dropped{};
        for (int read = 0; read < DROPS_AT_A_TIME; ++read) {
            const ssize_t got = TEMP_FAILURE_RETRY(recv(m_socket.Get(), dropped.data(), dropped.size(), MSG_DONTWAIT));
            if (got < 0 && errno == EAGAIN) return Far::Open;
            if (got == 0) return Far::Ended;
            if (got < 0) return Far::Broken;
        }
        return Far::Open;
    }

    // The queue counts the end as one byte, so it is empty only when the peer has acknowledged the end too. With
    // nothing left unread, closing sends no reset.
    void EndWhenAcknowledged() {
        int unacknowledged = 0;
        if (ioctl(m_socket.Get(), SIOCOUTQ, &unacknowledged) != 0 || unacknowledged > 0) return;
        DropWhatWaits();
        m_acknowledged.stop();
        deleteLater();
    }

    CDescriptor m_socket;
    Bytes m_rest;
    std::size_t m_nSent = 0;
    QSocketNotifier m_writable;
    QSocketNotifier m_readable;
    QTimer m_acknowledged;
};

}  // namespace

CStreamSocket::CStreamSocket(Events events) : m_events(std::move(events)) {}

CStreamSocket::~CStreamSocket() {
    Close();
}

CStreamSocket::ConnectResult CStreamSocket::Connect(const Endpoint& peer, CClock& clock) {
    using enum ConnectResult;
    const auto fail = [this](int error, ConnectResult result = Failed) {
        m_nError = error;
        return result;
    };
    Close();
    if (peer.host.empty() || !IsPort(peer.port)) return fail(EINVAL);
    const Millis start = clock.Now();
    const std::optional<std::string> host = ResolveHost(peer.host, clock);
    if (!host) return fail(EHOSTUNREACH);
    const sockaddr_in address = ToSocketAddress({*host, peer.port}).value();

    CDescriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket) return fail(errno, NoSocket);
    if (connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
        errno != EINPROGRESS && errno != EINTR) {
        return fail(errno);
    }

    const Millis left = std::max(CONNECT_LIMIT - (clock.Now() - start), Millis(0));
    if (!AwaitAnswer(socket.Get(), clock, left)) return fail(ETIMEDOUT);
    int error = 0;
    socklen_t size = sizeof error;
    getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &error, &size);
    if (error != 0) return fail(error);

    Adopt(std::move(socket));
    return Connected;
}

// A callback never runs inside the notifier: one that opened a dialog there would silence every socket until it closed.
void CStreamSocket::Adopt(CDescriptor connected) {
    m_socket = std::move(connected);
    const int on = 1;
    setsockopt(m_socket.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    m_local = LocalEndpoint(m_socket.Get());
    m_peer = PeerEndpoint(m_socket.Get());

    m_readable = std::make_unique<QSocketNotifier>(m_socket.Get(), QSocketNotifier::Read);
    QObject::connect(m_readable.get(), &QSocketNotifier::activated, [this] {
        m_readable->setEnabled(false);
        m_mailbox.Post([this] { Receive(); });
    });
    m_writable = std::make_unique<QSocketNotifier>(m_socket.Get(), QSocketNotifier::Write);
    m_writable->setEnabled(false);
    QObject::connect(m_writable.get(), &QSocketNotifier::activated, [this] { Flush(); });
}

void CStreamSocket::Receive() {
    int waiting = 0;
    ioctl(m_socket.Get(), FIONREAD, &waiting);
    // One byte is asked for even when none waits, so that the end of the stream or an error is read.
    Bytes bytes(std::clamp<std::size_t>(static_cast<std::size_t>(waiting), 1, READ_LIMIT));
    const ssize_t got = TEMP_FAILURE_RETRY(recv(m_socket.Get(), bytes.data(), bytes.size(), MSG_DONTWAIT));
    if (got < 0 && errno == EAGAIN) return m_readable->setEnabled(true);
    if (got <= 0) return ReportEnd(got == 0 ? m_nBrokenBy : errno);

    m_readable->setEnabled(true);
    bytes.resize(static_cast<std::size_t>(got));
    if (const auto onReceive = m_events.onReceive) onReceive(bytes);
}

void CStreamSocket::ReportEnd(int error) {
    Close();
    if (const auto onClose = m_events.onClose) onClose(error);
}

bool CStreamSocket::Send(ByteView bytes) {
    if (!m_socket) return Fail(ENOTCONN);
    if (Unsent() > MAX_UNSENT) return Fail(ENOBUFS);
    if (Unsent() == 0) {
        const ssize_t sent = SendSome(m_socket.Get(), bytes);
        if (sent < 0) return Broken(errno);
        bytes = bytes.subspan(static_cast<std::size_t>(sent));
    }
    if (bytes.empty()) return true;
    if (m_nSent >= COMPACT_SIZE) {
        m_unsent.erase(m_unsent.begin(), m_unsent.begin() + static_cast<std::ptrdiff_t>(m_nSent));
        m_nSent = 0;
    }
    m_unsent.insert(m_unsent.end(), bytes.begin(), bytes.end());
    m_writable->setEnabled(true);
    return true;
}

void CStreamSocket::Flush() {
    const ssize_t sent = SendSome(m_socket.Get(), ByteView(m_unsent).subspan(m_nSent));
    if (sent > 0) m_nSent += static_cast<std::size_t>(sent);
    if (sent >= 0 && Unsent() > 0) return;
    if (sent < 0) Broken(errno);
    m_unsent.clear();
    m_nSent = 0;
    m_writable->setEnabled(false);
}

void CStreamSocket::Close() {
    if (!m_socket) return;
    m_readable.reset();
    m_writable.reset();
    new CLingering(std::move(m_socket), Bytes(m_unsent.begin() + static_cast<std::ptrdiff_t>(m_nSent), m_unsent.end()));
    m_socket = CDescriptor();
    m_unsent.clear();
    m_nSent = 0;
    m_nBrokenBy = 0;
    m_mailbox.Clear();
}

bool CStreamSocket::Fail(int error) {
    m_nError = error;
    return false;
}

// A send that meets a reset takes the error, and the read after it finds only the end of the stream. The end is told
// with the error, as the read would have told it. EPIPE is the reset that answers bytes sent after the peer's orderly
// end: the peer ended in order, whatever we sent after it.
bool CStreamSocket::Broken(int error) {
    if (m_nBrokenBy == 0 && error != EPIPE) m_nBrokenBy = error;
    return Fail(error);
}

}  // namespace mirvale

#include "platform/SocketDatagram.h"

#include <QNetworkProxy>
#include <QUdpSocket>

#include <array>
#include <cerrno>

#include "platform/SocketQt.h"

namespace mirvale {
namespace {

constexpr std::size_t MAX_DATAGRAM_SIZE = 65536;
// A picture's fragments are taken in a few goes, and a flood still leaves room for the thread's other work.
constexpr int DATAGRAMS_PER_MESSAGE = 32;

}  // namespace

CDatagramSocket::CDatagramSocket(Events events) : m_events(std::move(events)) {}

CDatagramSocket::~CDatagramSocket() = default;

bool CDatagramSocket::Open(const Endpoint& local, Port port) {
    Close();
    const QHostAddress address = BindAddress(local);
    if (address.isNull()) return Fail(EINVAL);

    auto socket = std::make_shared<QUdpSocket>();
    socket->setProxy(QNetworkProxy::NoProxy);
    const auto mode = port == Port::Shared ? QAbstractSocket::ShareAddress : QAbstractSocket::DontShareAddress;
    if (!socket->bind(address, local.port, mode)) return Fail(ToErrno(socket->error()));
    // Qt signals again only after a read, so one message at most is waiting.
    QObject::connect(socket.get(), &QUdpSocket::readyRead, [this] { m_mailbox.Post([this] { Receive(); }); });
    m_socket = std::move(socket);
    return true;
}

void CDatagramSocket::SetReceiveBufferSize(int bytes) {
    if (m_socket) m_socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, bytes);
}

// The peer is kept here and not in the kernel: Qt could change it there only by giving up the local port, which is the
// one that the peer has been told.
bool CDatagramSocket::Connect(const Endpoint& peer) {
    if (!m_socket) return Fail(EBADF);
    const QHostAddress address = ParseAddress(peer.host);
    if (address.isNull() || peer.port == 0 || !IsPort(peer.port)) return Fail(EINVAL);
    m_peer = ToEndpoint(address, peer.port);
    return true;
}

bool CDatagramSocket::Send(ByteView datagram) {
    return m_peer ? SendTo(datagram, *m_peer) : Fail(ENOTCONN);
}

bool CDatagramSocket::SendTo(ByteView datagram, const Endpoint& to) {
    if (!m_socket) return Fail(EBADF);
    const QHostAddress address = ParseAddress(to.host);
    if (address.isNull() || !IsPort(to.port)) return Fail(EINVAL);
    const qint64 sent = m_socket->writeDatagram(AsChars(datagram).data(), qint64(datagram.size()), address, to.port);
    return sent >= 0 || Fail(ToErrno(m_socket->error()));
}

void CDatagramSocket::Close() {
    m_socket.reset();
    m_peer.reset();
    m_mailbox.Clear();
}

Endpoint CDatagramSocket::Local() const {
    return m_socket ? ToEndpoint(m_socket->localAddress(), m_socket->localPort()) : Endpoint();
}

void CDatagramSocket::Receive() {
    const std::weak_ptr<QUdpSocket> open = m_socket;
    const Events events = m_events;
    std::array<char, MAX_DATAGRAM_SIZE> buffer;
    for (int i = 0; i < DATAGRAMS_PER_MESSAGE && !open.expired(); ++i) {
        QHostAddress address;
        quint16 port = 0;
        const qint64 size = m_socket->readDatagram(buffer.data(), buffer.size(), &address, &port);
        if (size < 0) {
            const int error = ToErrno(m_socket->error());
            if (error == EAGAIN || error == ECONNREFUSED) return;
            Close();
            if (events.onError) events.onError(error);
            return;
        }
        const Endpoint from = ToEndpoint(address, port);
        if (events.onReceive && (!m_peer || from == *m_peer)) {
            events.onReceive(AsBytes({buffer.data(), std::size_t(size)}), from);
        }
    }
}

bool CDatagramSocket::Fail(int error) {
    m_nError = error;
    return false;
}

}  // namespace mirvale

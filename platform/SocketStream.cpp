#include "platform/SocketStream.h"

#include <QAbstractEventDispatcher>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>

#include <cerrno>

#include "platform/SocketQt.h"

namespace mirvale {
namespace {

// Beyond this the bytes stay with the network, which slows the sender down.
constexpr qint64 READ_LIMIT = 64 << 10;
// How long a closed socket goes on trying to hand over its last bytes.
constexpr Millis LINGER_LIMIT = 10s;

void Linger(std::unique_ptr<QTcpSocket> owned) {
    QTcpSocket* socket = owned.release();
    socket->setParent(QAbstractEventDispatcher::instance());
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(LINGER_LIMIT, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
}

}  // namespace

CStreamSocket::CStreamSocket(Events events) : m_events(std::move(events)) {}

CStreamSocket::~CStreamSocket() {
    Close();
}

CStreamSocket::ConnectResult CStreamSocket::Connect(const Endpoint& peer, CClock& clock) {
    Close();
    if (peer.host.empty() || !IsPort(peer.port)) {
        m_nError = EINVAL;
        return ConnectResult::Failed;
    }

    auto socket = std::make_unique<QTcpSocket>();
    bool connected = false;
    std::optional<int> error;
    const QObject waiting;
    // Adopted at once, so that a peer which says its piece and hangs up is still heard.
    QObject::connect(socket.get(), &QTcpSocket::connected, &waiting, [&] {
        connected = true;
        Adopt(std::move(socket));
    });
    QObject::connect(socket.get(), &QTcpSocket::errorOccurred, &waiting, [&](auto why) { error = ToErrno(why); });
    socket->setProxy(QNetworkProxy::NoProxy);
    socket->connectToHost(QString::fromStdString(peer.host), peer.port, QIODevice::ReadWrite,
                          QAbstractSocket::IPv4Protocol);
    clock.WaitUntil([&] { return connected || error; }, CONNECT_LIMIT);

    if (connected) return ConnectResult::Connected;
    m_nError = error.value_or(ETIMEDOUT);
    return m_nError == EMFILE ? ConnectResult::NoSocket : ConnectResult::Failed;
}

// Qt's signals only post. A callback that ran inside one could not open a dialog without silencing its socket.
void CStreamSocket::Adopt(std::unique_ptr<QTcpSocket> connected) {
    m_socket = std::move(connected);
    m_local = ToEndpoint(m_socket->localAddress(), m_socket->localPort());
    m_peer = ToEndpoint(m_socket->peerAddress(), m_socket->peerPort());
    m_socket->setReadBufferSize(READ_LIMIT);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    QObject::connect(m_socket.get(), &QTcpSocket::readyRead, [this] {
        if (!std::exchange(m_bReceivePosted, true)) m_mailbox.Post([this] { Receive(); });
    });
    QObject::connect(m_socket.get(), &QTcpSocket::errorOccurred, [this](QAbstractSocket::SocketError why) {
        m_mailbox.Post([this, error = ToErrno(why)] { ReportEnd(error == ECONNRESET ? 0 : error); });
    });
}

void CStreamSocket::Receive() {
    m_bReceivePosted = false;
    if (m_socket->bytesAvailable() == 0) return;
    const QByteArray bytes = m_socket->read(m_socket->bytesAvailable());
    if (const auto onReceive = m_events.onReceive) onReceive(AsBytes({bytes.data(), std::size_t(bytes.size())}));
}

void CStreamSocket::ReportEnd(int error) {
    Close();
    if (const auto onClose = m_events.onClose) onClose(error);
}

bool CStreamSocket::Send(ByteView bytes) {
    const auto isConnected = [this] { return m_socket && m_socket->state() == QAbstractSocket::ConnectedState; };
    if (!isConnected()) return Fail(ENOTCONN);
    if (Unsent() > MAX_UNSENT) return Fail(ENOBUFS);
    m_socket->write(AsChars(bytes).data(), qint64(bytes.size()));
    m_socket->flush();
    return isConnected() || Fail(ToErrno(m_socket->error()));
}

std::size_t CStreamSocket::Unsent() const {
    return m_socket ? m_socket->bytesToWrite() : 0;
}

void CStreamSocket::Close() {
    if (!m_socket) return;
    m_socket->disconnect();
    if (Unsent() > 0) Linger(std::move(m_socket));
    m_socket.reset();
    m_mailbox.Clear();
    m_bReceivePosted = false;
}

bool CStreamSocket::Fail(int error) {
    m_nError = error;
    return false;
}

}  // namespace mirvale

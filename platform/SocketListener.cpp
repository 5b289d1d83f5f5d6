#include "platform/SocketListener.h"

#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cerrno>

#include "platform/Descriptor.h"
#include "platform/SocketQt.h"

namespace mirvale {
namespace {

// Accepting fails when descriptors run out, and trying again at once would only spin.
constexpr Millis PAUSE_AFTER_ERROR = 1s;

}  // namespace

class CListenSocket::CServer final : public QTcpServer {
public:
    explicit CServer(CListenSocket& owner) : m_owner(owner) {
        setProxy(QNetworkProxy::NoProxy);
        connect(this, &QTcpServer::acceptError, [this](QAbstractSocket::SocketError why) {
            QTimer::singleShot(PAUSE_AFTER_ERROR, this, &QTcpServer::resumeAccepting);
            m_owner.ReportError(ToErrno(why));
        });
    }

private:
    void incomingConnection(qintptr descriptor) override { m_owner.Accept(descriptor); }

    CListenSocket& m_owner;
};

CListenSocket::CListenSocket(Events events) : m_events(std::move(events)) {}

CListenSocket::~CListenSocket() = default;

CListenSocket::ListenResult CListenSocket::Listen(const Endpoint& local, int backlog) {
    Close();
    const QHostAddress address = BindAddress(local);
    if (address.isNull()) {
        m_nError = EINVAL;
        return ListenResult::NoSocket;
    }

    auto server = std::make_unique<CServer>(*this);
    server->setListenBacklogSize(backlog);
    if (!server->listen(address, local.port)) {
        m_nError = ToErrno(server->serverError());
        // Whatever can go wrong in making and binding a socket has a number of its own.
        return m_nError == EIO ? ListenResult::Failed : ListenResult::NoSocket;
    }
    m_server = std::move(server);
    return ListenResult::Listening;
}

void CListenSocket::Close() {
    m_server.reset();
    m_mailbox.Clear();
}

Endpoint CListenSocket::Local() const {
    return m_server ? ToEndpoint(m_server->serverAddress(), m_server->serverPort()) : Endpoint();
}

void CListenSocket::Accept(std::intptr_t descriptor) {
    auto socket = std::make_unique<QTcpSocket>();
    if (!socket->setSocketDescriptor(descriptor)) {
        const CDescriptor refused(static_cast<int>(descriptor));
        return ReportError(ToErrno(socket->error()));
    }
    // A message has to be copyable; this one runs once.
    const auto connection = std::make_shared<std::unique_ptr<CStreamSocket>>(std::make_unique<CStreamSocket>());
    (*connection)->Adopt(std::move(socket));
    m_mailbox.Post([onAccept = m_events.onAccept, connection] { onAccept(std::move(*connection)); });
}

void CListenSocket::ReportError(int error) {
    if (m_events.onError) m_mailbox.Post([onError = m_events.onError, error] { onError(error); });
}

}  // namespace mirvale

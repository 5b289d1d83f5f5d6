#include "platform/SocketListener.h"

#include <sys/socket.h>

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>

#include "platform/SocketAddress.h"

namespace mirvale {
namespace {

// After running out of descriptors or memory the socket goes on listening, but trying again at once would only spin.
constexpr Millis PAUSE_AFTER_ERROR = 1s;

// The errors that the network gives a connection while it waits to be accepted, which accept() passes on.
bool IsNetworkError(int error) {
    switch (error) {
    case ECONNABORTED:
    case EPROTO:
    case ENETDOWN:
    case ENETUNREACH:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENONET:
    case EOPNOTSUPP: return true;
    default: return false;
    }
}

}  // namespace

CListenSocket::CListenSocket(Events events) : m_events(std::move(events)) {}

CListenSocket::~CListenSocket() = default;

CListenSocket::ListenResult CListenSocket::Listen(const Endpoint& local, int backlog) {
    using enum ListenResult;
    const auto fail = [this](int error, ListenResult result = NoSocket) {
        m_nError = error;
        return result;
    };
    Close();
    const std::optional<sockaddr_in> address = ToSocketAddress(local);
    if (!address) return fail(EINVAL);

    CDescriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket) return fail(errno);
    // A port whose last connections are still winding down can be listened on again.
    const int on = 1;
    setsockopt(socket.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(socket.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) return fail(errno);
    if (listen(socket.Get(), backlog) != 0) return fail(errno, Failed);

    m_socket = std::move(socket);
    m_local = LocalEndpoint(m_socket.Get());
    m_readable = std::make_unique<QSocketNotifier>(m_socket.Get(), QSocketNotifier::Read);
    QObject::connect(m_readable.get(), &QSocketNotifier::activated, [this] { Accept(); });
    return Listening;
}

void CListenSocket::Close() {
    m_readable.reset();
    m_socket = CDescriptor();
    m_local = {};
    m_mailbox.Clear();
}

// An error pending on the listening socket itself is what its notice carries.
void CListenSocket::Accept() {
    int notice = 0;
    socklen_t size = sizeof notice;
    getsockopt(m_socket.Get(), SOL_SOCKET, SO_ERROR, &notice, &size);
    if (notice != 0) return Report(m_events.onNoticeError, notice);

    CDescriptor accepted(TEMP_FAILURE_RETRY(accept4(m_socket.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)));
    if (!accepted) {
        const int error = errno;
        if (error == EAGAIN) return;
        // Such a connection is gone, and the next one can be taken at once.
        if (IsNetworkError(error)) return Report(m_events.onNoticeError, error);
        return Refuse(m_events.onError, error);
    }
    // A message has to be copyable; this one runs once.
    const auto connection = std::make_shared<std::unique_ptr<CStreamSocket>>(std::make_unique<CStreamSocket>());
    (*connection)->Adopt(std::move(accepted));
    m_mailbox.Post([onAccept = m_events.onAccept, connection] { onAccept(std::move(*connection)); });
}

void CListenSocket::Refuse(const std::function<void(int error)>& report, int error) {
    m_readable->setEnabled(false);
    QTimer::singleShot(PAUSE_AFTER_ERROR, m_readable.get(),
                       [readable = m_readable.get()] { readable->setEnabled(true); });
    Report(report, error);
}

void CListenSocket::Report(const std::function<void(int error)>& report, int error) {
    if (report) m_mailbox.Post([report, error] { report(error); });
}

}  // namespace mirvale

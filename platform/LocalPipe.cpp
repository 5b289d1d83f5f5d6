#include "platform/LocalPipe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/Folders.h"

namespace mirvale {
namespace {

constexpr int PATIENCE_PERIOD_MS = 10;

// A socket's address holds only 107 bytes, so it names the runtime folder by a descriptor, however deep that lies.
class CPipeAddress {
public:
    explicit CPipeAddress(Text name) : m_folder(open(MakerRuntimeFolder().c_str(), O_PATH | O_CLOEXEC)) {
        const std::string path = Format("/proc/self/fd/%d/", m_folder.Get()).append(name);
        path.copy(m_address.sun_path, sizeof m_address.sun_path - 1);
    }

    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&m_address); }
    void Remove() const { unlink(m_address.sun_path); }

private:
    CDescriptor m_folder;
    sockaddr_un m_address{.sun_family = AF_UNIX};
};

CDescriptor NewSocket() {
    return CDescriptor(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
}

bool AwaitReady(const CDescriptor& socket, short events, const Patience& patience) {
    pollfd watched{socket.Get(), events};
    while (poll(&watched, 1, patience ? PATIENCE_PERIOD_MS : -1) <= 0) {
        if (patience && !patience()) return false;
    }
    return true;
}

}  // namespace

bool PollUntil(const std::function<bool()>& done, const Patience& patience) {
    while (!done()) {
        if (patience && !patience()) return false;
        poll(nullptr, 0, PATIENCE_PERIOD_MS);
    }
    return true;
}

std::optional<CLocalPipe> CLocalPipe::Accept(Text name, const Patience& patience) {
    const CPipeAddress address(name);
    const CDescriptor listener = NewSocket();
    address.Remove();
    if (bind(listener.Get(), address.Get(), sizeof(sockaddr_un)) != 0 || listen(listener.Get(), 0) != 0) {
        return std::nullopt;
    }
    // When nobody comes the name stays: by then it may be a successor's.
    if (!AwaitReady(listener, POLLIN, patience)) return std::nullopt;
    address.Remove();
    CDescriptor client(accept4(listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    return client ? std::optional(CLocalPipe(std::move(client))) : std::nullopt;
}

std::optional<CLocalPipe> CLocalPipe::Connect(Text name) {
    CDescriptor socket = NewSocket();
    if (connect(socket.Get(), CPipeAddress(name).Get(), sizeof(sockaddr_un)) != 0) return std::nullopt;
    return CLocalPipe(std::move(socket));
}

std::optional<std::pair<CLocalPipe, CDescriptor>> CLocalPipe::ToProcess() {
    std::array<int, 2> ends{};
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) != 0) return std::nullopt;
    return std::pair(CLocalPipe(CDescriptor(ends[0])), CDescriptor(ends[1]));
}

bool CLocalPipe::Write(ByteView bytes, const Patience& patience) {
    while (!bytes.empty()) {
        const ssize_t size = send(m_socket.Get(), bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (size >= 0) {
            bytes = bytes.subspan(size);
        } else if (errno != EAGAIN || !AwaitReady(m_socket, POLLOUT, patience)) {
            return false;
        }
    }
    return true;
}

std::optional<Bytes> CLocalPipe::Read(std::size_t size, const Patience& patience) {
    Bytes bytes(size);
    for (std::span rest(bytes); !rest.empty();) {
        const ssize_t got = recv(m_socket.Get(), rest.data(), rest.size(), MSG_DONTWAIT);
        if (got > 0) {
            rest = rest.subspan(got);
        } else if (got == 0 || errno != EAGAIN || !AwaitReady(m_socket, POLLIN, patience)) {
            return std::nullopt;
        }
    }
    return bytes;
}

}  // namespace mirvale

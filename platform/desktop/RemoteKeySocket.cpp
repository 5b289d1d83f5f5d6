#include "platform/desktop/RemoteKeySocket.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <array>
#include <charconv>

#include "platform/Folders.h"
#include "platform/Text.h"

namespace mirvale {
namespace {

constexpr std::size_t LONGEST_DATAGRAM = 32;

// White space is allowed around the number, since `echo` ends it with a line break.
std::optional<int> ParseKey(Text datagram) {
    const Text digits = Trim(datagram);
    int key = 0;
    const auto [end, error] = std::from_chars(digits.begin(), digits.end(), key);
    return error == std::errc() && end == digits.end() ? std::optional(key) : std::nullopt;
}

}  // namespace

CRemoteKeySocket::CRemoteKeySocket(std::function<void(int)> onKey)
    : m_onKey(std::move(onKey)),
      m_path(MakerRuntimeFolder() / "remote-key"),
      m_socket(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {
    sockaddr_un address{.sun_family = AF_UNIX};
    if (m_path.native().size() >= sizeof address.sun_path) return;
    m_path.native().copy(address.sun_path, sizeof address.sun_path);

    RemoveFile(m_path);
    if (bind(m_socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return;
    m_watch.emplace(m_socket.Get(), [this] { Receive(); });
}

CRemoteKeySocket::~CRemoteKeySocket() {
    if (IsOpen()) RemoveFile(m_path);
}

void CRemoteKeySocket::Receive() {
    std::array<char, LONGEST_DATAGRAM> datagram;
    const ssize_t size = recv(m_socket.Get(), datagram.data(), datagram.size(), MSG_TRUNC);
    if (size < 0 || size > std::ssize(datagram)) return;
    if (const auto key = ParseKey(Text(datagram.data(), size))) m_mailbox.Post([this, key] { m_onKey(*key); });
}

}  // namespace mirvale

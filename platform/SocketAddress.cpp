/*
 * Converts between endpoints and the system's IPv4 socket addresses, swapping the port's byte
 * order on the way. It never looks up a name, so CStreamSocket::Connect() resolves the host first.
 */
#include "platform/SocketAddress.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <array>

namespace mirvale {
namespace {

sockaddr* Generic(sockaddr_in& address) {
    return reinterpret_cast<sockaddr*>(&address);
}

Endpoint ToEndpoint(const sockaddr_in& address) {
    std::array<char, INET_ADDRSTRLEN> dotted{};
    inet_ntop(AF_INET, &address.sin_addr, dotted.data(), dotted.size());
    return {dotted.data(), ntohs(address.sin_port)};
}

}  // namespace

std::optional<sockaddr_in> ToSocketAddress(const Endpoint& endpoint) {
    // Must precede the cast below, which would turn port 70000 into 4464.
    if (!IsPort(endpoint.port)) return std::nullopt;
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(static_cast<std::uint16_t>(endpoint.port))};
    if (endpoint.host.empty()) {
        address.sin_addr.s_addr = htonl(INADDR_ANY);
    } else if (inet_pton(AF_INET, endpoint.host.c_str(), &address.sin_addr) != 1) {
        return std::nullopt;
    }
    return address;
}

Endpoint LocalEndpoint(int socket) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    // Asked after binding, this gives the port the system chose when port 0 was requested.
    return getsockname(socket, Generic(address), &size) == 0 ? ToEndpoint(address) : Endpoint();
}

Endpoint PeerEndpoint(int socket) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    // Fails once the connection is gone, which gives an empty host and port 0.
    return getpeername(socket, Generic(address), &size) == 0 ? ToEndpoint(address) : Endpoint();
}

}  // namespace mirvale

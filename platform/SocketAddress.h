// Between the TCP sockets and the system's socket calls; for their sources only.
#pragma once

#include <netinet/in.h>

#include "platform/Socket.h"

namespace mirvale {

// None unless the host is a dotted IPv4 address, or empty for every address, and the port one of 0 to 65535.
std::optional<sockaddr_in> ToSocketAddress(const Endpoint& endpoint);

Endpoint LocalEndpoint(int socket);
Endpoint PeerEndpoint(int socket);

}  // namespace mirvale

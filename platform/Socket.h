// What the stream, listening and datagram sockets share. All of them speak IPv4 and belong to the thread that made
// them, which needs an event loop. Their callbacks are messages of that thread (Mailbox.h): none runs during a blocking
// wait or from inside a call to the socket, and any may close or destroy its socket. Errors are errno values.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Bytes.h"
#include "platform/Clock.h"

namespace mirvale {

// How long a connect, or the look-up of a name, may block.
inline constexpr Millis CONNECT_LIMIT = 5s;

// To bind to, an empty host means every address and port 0 any free port. A port outside 0 to 65535 is refused wherever
// it is used, so one may come straight from a record.
struct Endpoint {
    std::string host;
    int port = 0;

    bool operator==(const Endpoint&) const = default;
};

constexpr bool IsPort(int port) {
    return port >= 0 && port <= 0xFFFF;
}

// The dotted address of a host. For a name this is a blocking wait.
std::optional<std::string> ResolveHost(Text host, CClock& clock);

// The first address of each interface that is up.
std::vector<std::string> PrimaryAddresses();

}  // namespace mirvale

// A blocking socket with no protocol, for speaking to a server byte by byte. It does not run the event loop.
#pragma once

#include <chrono>

#include "platform/Descriptor.h"
#include "platform/server/Services.h"

namespace mirvale::test {

class CPlainSocket {
public:
    // Throws when nobody listens there.
    static CPlainSocket Connect(const SocketAddress& server);
    // Bound to a free port of `localHost`, and allowed to broadcast.
    static CPlainSocket Datagram(const std::string& localHost);
    // Listens on a free port of `localHost`.
    static CPlainSocket Listen(const std::string& localHost);

    // The next connection to a listening socket; throws when none comes within 30 s.
    CPlainSocket Accept() const;

    std::uint16_t LocalPort() const;

    // False when the connection has ended.
    bool Send(ByteView bytes) const;
    // Ends the connection with a reset, where destroying the socket ends it in order.
    void Reset();
    // Fewer than `size` bytes when the connection ends first. Both ways to receive throw when nothing comes for 30 s.
    Bytes Receive(std::size_t size) const;
    // Whether there is something to receive, or the end of the connection, within `limit`.
    bool Awaits(std::chrono::milliseconds limit) const;

    void SendTo(const SocketAddress& target, ByteView bytes) const;
    Bytes ReceiveFrom(std::string& sourceHost) const;

private:
    explicit CPlainSocket(int type);
    explicit CPlainSocket(CDescriptor socket) : m_socket(std::move(socket)) {}

    CDescriptor m_socket;
};

}  // namespace mirvale::test

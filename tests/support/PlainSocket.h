// A blocking socket with no protocol, for speaking to a server byte by byte. It does not run the event loop.
#pragma once

#include "platform/Descriptor.h"
#include "platform/server/Services.h"

namespace mirvale::test {

class CPlainSocket {
public:
    // Throws when nobody listens there.
    static CPlainSocket Connect(const SocketAddress& server);
    // Bound to a free port of `localHost`, and allowed to broadcast.
    static CPlainSocket Datagram(const std::string& localHost);

    std::uint16_t LocalPort() const;

    // False when the connection has ended.
    bool Send(ByteView bytes) const;
    // Fewer than `size` bytes when the connection ends first. Both ways to receive throw when nothing comes for 30 s.
    Bytes Receive(std::size_t size) const;

    void SendTo(const SocketAddress& target, ByteView bytes) const;
    Bytes ReceiveFrom(std::string& sourceHost) const;

private:
    explicit CPlainSocket(int type);

    CDescriptor m_socket;
};

}  // namespace mirvale::test

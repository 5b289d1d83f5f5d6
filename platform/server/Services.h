// What a server's protocols and its sockets know of each other. Everything here is called on the server's one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Bytes.h"

namespace mirvale {

struct SocketAddress {
    std::string host;  // IPv4, dotted
    std::uint16_t port = 0;
};

// Never used twice, so a number that is kept too long names nobody.
using ConnectionId = std::uint64_t;

// No call blocks or calls back, and a connection that has ended is ignored.
class CConnections {
public:
    virtual ~CConnections() = default;

    virtual void Send(ConnectionId connection, ByteView bytes) = 0;
    // How many bytes the network has not taken yet. Keeping this in bounds is up to the caller.
    virtual std::size_t Backlog(ConnectionId connection) const = 0;
    // Nothing more is received; OnClose() follows when the running handler has returned.
    virtual void Close(ConnectionId connection) = 0;
};

class CStreamService {
public:
    virtual ~CStreamService() = default;

    virtual void OnAccept(ConnectionId connection, const SocketAddress& peer) = 0;
    virtual void OnReceive(ConnectionId connection, ByteView bytes) = 0;
    // Once for every connection, whoever ended it.
    virtual void OnClose(ConnectionId connection) = 0;
    // About once a second.
    virtual void OnTick() = 0;
};

struct ReceivedDatagram {
    ByteView bytes;
    SocketAddress source;
    // The address of this machine at which the source reaches it, also when the datagram was a broadcast.
    std::string localHost;
};

// Gives the answer, or no bytes for none.
using DatagramService = std::function<Bytes(const ReceivedDatagram&)>;

}  // namespace mirvale

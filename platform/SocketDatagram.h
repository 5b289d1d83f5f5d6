// A UDP socket that may also broadcast. Socket.h has the rules for threads and callbacks. Hosts are dotted addresses
// here; ResolveHost() gives one for a name.
#pragma once

#include <memory>

#include "platform/Socket.h"

class QUdpSocket;

namespace mirvale {

class CDatagramSocket {
public:
    struct Events {
        // One datagram, lent for the call.
        std::function<void(ByteView datagram, const Endpoint& from)> onReceive;
        // Receiving failed, and the socket is closed. A peer's unreachable port is no failure.
        std::function<void(int error)> onError;
    };

    enum class Port { Exclusive, Shared };

    explicit CDatagramSocket(Events events = {});
    ~CDatagramSocket();

    void SetEvents(Events events) { m_events = std::move(events); }

    bool Open(const Endpoint& local = {}, Port port = Port::Exclusive);
    // A wish that the system may cut down.
    void SetReceiveBufferSize(int bytes);

    // From now on Send() goes to `peer`, and nothing is received from anybody else. It may be repeated.
    bool Connect(const Endpoint& peer);

    // Neither blocks.
    bool Send(ByteView datagram);
    bool SendTo(ByteView datagram, const Endpoint& to);

    // No callback follows.
    void Close();

    bool IsOpen() const { return m_socket != nullptr; }
    bool IsConnected() const { return m_peer.has_value(); }
    Endpoint Local() const;
    // Why the last call that gave false did.
    int LastError() const { return m_nError; }

private:
    void Receive();
    bool Fail(int error);

    Events m_events;
    std::shared_ptr<QUdpSocket> m_socket;  // Receive() watches it to learn that a callback has closed the socket.
    std::optional<Endpoint> m_peer;
    int m_nError = 0;
    CMailbox m_mailbox;
};

}  // namespace mirvale

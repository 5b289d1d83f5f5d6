// Carries an input to the code under test through real sockets.
#pragma once

#include "platform/SocketDatagram.h"
#include "platform/SocketListener.h"

namespace mirvale::test {

// Loopback, but not among the addresses that a phone takes for its own.
inline constexpr const char* FAR_HOST = "127.0.0.2";

// Says its script to whoever connects, and hangs up. Being the one that hangs up, it also keeps millions of finished
// connections from using up the machine's ports.
class CScriptedServer {
public:
    CScriptedServer();

    // Where to connect in order to hear `script`.
    Endpoint Offer(ByteView script);
    // Returns when the script has been said and `heardOut` holds.
    void Play(const std::function<bool()>& heardOut);

private:
    std::optional<Bytes> m_script;
    CListenSocket m_listener;
};

class CDatagramSender {
public:
    CDatagramSender();

    Endpoint Local() const { return m_socket.Local(); }
    // Who sent the next datagram that comes.
    Endpoint AwaitSender();
    // Sends each of the input's pieces, and lets the receiver handle it.
    void Say(ByteView input, const Endpoint& to);

private:
    std::optional<Endpoint> m_lastSender;
    CDatagramSocket m_socket;
};

}  // namespace mirvale::test

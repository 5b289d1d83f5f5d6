// A TCP connection. Socket.h has the rules for threads and callbacks.
#pragma once

#include <memory>

#include "platform/Socket.h"

class QTcpSocket;

namespace mirvale {

class CStreamSocket {
public:
    struct Events {
        // Whatever has arrived, 64 KB at most. The bytes are lent for the call.
        std::function<void(ByteView bytes)> onReceive;
        // Once, after the last bytes, with the socket already closed: 0 when the peer closed or reset the connection.
        std::function<void(int error)> onClose;
    };

    enum class ConnectResult { Connected, NoSocket, Failed };

    // Send() fails while more than this waits for a peer that does not read.
    static constexpr std::size_t MAX_UNSENT = 4 << 20;

    explicit CStreamSocket(Events events = {});
    ~CStreamSocket();

    void SetEvents(Events events) { m_events = std::move(events); }

    // A blocking wait of CONNECT_LIMIT at most; the host may be a name. An earlier connection is closed first.
    ConnectResult Connect(const Endpoint& peer, CClock& clock);

    // Never blocks: takes all of the bytes or, with false, none.
    bool Send(ByteView bytes);
    // Taken by Send() but not yet by the network.
    std::size_t Unsent() const;

    // What was sent still goes out; no callback follows.
    void Close();

    bool IsOpen() const { return m_socket != nullptr; }
    Endpoint Local() const { return m_local; }
    Endpoint Peer() const { return m_peer; }
    // Why the last Connect() or Send() failed.
    int LastError() const { return m_nError; }

private:
    friend class CListenSocket;

    void Adopt(std::unique_ptr<QTcpSocket> connected);
    void Receive();
    void ReportEnd(int error);
    bool Fail(int error);

    Events m_events;
    std::unique_ptr<QTcpSocket> m_socket;
    Endpoint m_local;
    Endpoint m_peer;
    int m_nError = 0;
    bool m_bReceivePosted = false;
    CMailbox m_mailbox;
};

}  // namespace mirvale

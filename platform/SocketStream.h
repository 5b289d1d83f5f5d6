// A TCP connection. Socket.h has the rules for threads and callbacks.
#pragma once

#include <memory>

#include "platform/Descriptor.h"
#include "platform/Socket.h"

class QSocketNotifier;

namespace mirvale {

class CStreamSocket {
public:
    struct Events {
        // Whatever has arrived, 64 KB at most. The bytes are lent for the call.
        std::function<void(ByteView bytes)> onReceive;
        // Once, after the last bytes, with the socket already closed. 0 when a read found the end of the stream, which
        // is how a peer's orderly close arrives; otherwise what the read met instead, ECONNRESET for a reset.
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
    std::size_t Unsent() const { return m_unsent.size() - m_nSent; }

    // What was sent still goes out, and the connection ends in order; no callback follows.
    void Close();

    bool IsOpen() const { return static_cast<bool>(m_socket); }
    Endpoint Local() const { return m_local; }
    Endpoint Peer() const { return m_peer; }
    // Why the last Connect() or Send() failed.
    int LastError() const { return m_nError; }

private:
    friend class CListenSocket;

    void Adopt(CDescriptor connected);
    void Receive();
    void Flush();
    void ReportEnd(int error);
    bool Fail(int error);
    bool Broken(int error);

    Events m_events;
    CDescriptor m_socket;
    std::unique_ptr<QSocketNotifier> m_readable;
    std::unique_ptr<QSocketNotifier> m_writable;
    Bytes m_unsent;
    std::size_t m_nSent = 0;  // of m_unsent
    Endpoint m_local;
    Endpoint m_peer;
    int m_nError = 0;
    int m_nBrokenBy = 0;  // what a send met when the connection broke
    CMailbox m_mailbox;
};

}  // namespace mirvale

// A TCP port that accepts connections. Socket.h has the rules for threads and callbacks.
#pragma once

#include "platform/SocketStream.h"

namespace mirvale {

class CListenSocket {
public:
    struct Events {
        // Give the connection its events within this call, and none is missed.
        std::function<void(std::unique_ptr<CStreamSocket> connection)> onAccept;
        // A connection could not be accepted. The socket goes on listening.
        std::function<void(int error)> onError;
    };

    // Binding to the port counts as making the socket.
    enum class ListenResult { Listening, NoSocket, Failed };

    explicit CListenSocket(Events events);
    ~CListenSocket();

    ListenResult Listen(const Endpoint& local, int backlog);
    void Close();

    Endpoint Local() const;
    // Why Listen() failed.
    int LastError() const { return m_nError; }

private:
    class CServer;

    void Accept(std::intptr_t descriptor);
    void ReportError(int error);

    Events m_events;
    std::unique_ptr<CServer> m_server;
    int m_nError = 0;
    CMailbox m_mailbox;
};

}  // namespace mirvale

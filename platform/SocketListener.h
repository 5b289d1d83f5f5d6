// A TCP port that accepts connections. Socket.h has the rules for threads and callbacks.
#pragma once

#include "platform/SocketStream.h"

namespace mirvale {

class CListenSocket {
public:
    struct Events {
        // Give the connection its events within this call, and none is missed.
        std::function<void(std::unique_ptr<CStreamSocket> connection)> onAccept;
        // The notice of a waiting connection came with the network's error, and nothing was accepted.
        std::function<void(int error)> onNoticeError;
        // A connection could not be accepted, for want of descriptors, memory or rights.
        std::function<void(int error)> onError;
    };

    // Binding to the port counts as making the socket.
    enum class ListenResult { Listening, NoSocket, Failed };

    explicit CListenSocket(Events events);
    ~CListenSocket();

    ListenResult Listen(const Endpoint& local, int backlog);
    void Close();

    Endpoint Local() const { return m_local; }
    // Why Listen() failed.
    int LastError() const { return m_nError; }

private:
    void Accept();
    void Refuse(const std::function<void(int error)>& report, int error);
    void Report(const std::function<void(int error)>& report, int error);

    Events m_events;
    CDescriptor m_socket;
    std::unique_ptr<QSocketNotifier> m_readable;
    Endpoint m_local;
    int m_nError = 0;
    CMailbox m_mailbox;
};

}  // namespace mirvale

// A port on which the engine accepts direct connections of one channel, up to a limit. Used on the engine's thread.
#pragma once

#include "platform/SocketListener.h"

namespace mirvale {

class CChannelServer {
public:
    // The engine's list of this channel's connections, which holds those that it made itself too.
    struct ClientList {
        std::function<std::size_t()> size;
        std::function<void(std::unique_ptr<CStreamSocket> accepted)> add;
    };

    static constexpr std::size_t MAX_CLIENTS = 100;

    // `channel` and `fullMessage` are literals for the log.
    CChannelServer(Text channel, Text fullMessage, ClientList clients);
    virtual ~CChannelServer() = default;

    // A failure is logged as one of the engine's start.
    bool Listen(const Endpoint& local);
    int Port() const { return m_socket.Local().port; }

private:
    void OnAccept(std::unique_ptr<CStreamSocket> accepted) const;

    Text m_strChannel;
    Text m_strFullMessage;
    ClientList m_clients;
    CListenSocket m_socket;
};

class CControlServer : public CChannelServer {
public:
    explicit CControlServer(ClientList clients)
        : CChannelServer("Control", "制御通信の接続最大数を超えました。", std::move(clients)) {}
};

}  // namespace mirvale

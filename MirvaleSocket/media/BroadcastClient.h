// The socket that looks for a gateway on the local network. UI thread only. A callback may destroy it.
#pragma once

#include <memory>

#include "MirvaleSocket/signalling/ControlRecord.h"
#include "platform/SocketDatagram.h"

namespace mirvale {

enum BroadcastCommand : std::uint8_t { BROADCAST_CMD_SEARCH = 1, BROADCAST_CMD_FOUND = 2 };

// A gateway's answer holds two strings: its address and its port.
struct T_BROADCAST {
    T_HEADER header;
    Bytes data;
};

class CBroadcastClient {
public:
    struct Events {
        std::function<void(T_BROADCAST record)> onReceive;  // WM_BROADCAST_RECEIVE
        Task onClose;                                       // WM_BROADCAST_CLOSE
    };

    explicit CBroadcastClient(Events events);

    // Both open the socket on a free port; the second logs a failure.
    bool Create() { return m_socket.Open(); }
    bool InitInstance();
    // The host is a dotted address.
    bool SendSearch(const Endpoint& to, Text text);
    int LastError() const { return m_socket.LastError(); }

    std::string m_strName;
    static constexpr int OFF = -1;
    int m_nCountdown = OFF;  // seconds until the search has failed

private:
    void OnReceive(ByteView datagram);
    void OnError();

    std::shared_ptr<const Events> m_events;  // OnReceive() watches it to learn that a callback has destroyed us.
    CDatagramSocket m_socket;
};

}  // namespace mirvale

// The engine's sockets of one medium, found by their peer's address, and the steps of their set-up that are the same
// for every medium. UI thread only. A `step` names the engine's operation for the log.
#pragma once

#include <memory>
#include <vector>

#include "platform/Socket.h"

namespace mirvale {

class CMediaSocket;

class CSocketList {
public:
    using Socket = std::unique_ptr<CMediaSocket>;

    CSocketList();
    ~CSocketList();

    // The first of that name. A socket without a name is never found.
    CMediaSocket* Find(Text peer) const;
    const std::vector<Socket>& All() const { return m_sockets; }

    // A socket that ends by itself leaves the list.
    CMediaSocket& Add(Socket socket);
    // Null when the socket cannot be opened.
    CMediaSocket* AddUDP(Socket socket, Text peer, Text localAddress, Text step);
    // A blocking wait. True, with an error line, when the peer has a socket already.
    bool AddTCP(Socket socket, Text peer, const Endpoint& server, Text codec, Text step);

    void Close(Text peer) const;
    void Delete(Text peer);
    void DeleteUnnamed();
    void Clear();

    // The two halves of the UDP set-up. Whichever comes second connects the socket and opens the path.
    void SetNegoEnd(Text peer, bool finished);
    void SetConnectHost(Text peer, const Endpoint& endpoint, Text codec);
    // A socket that cannot be connected or given its codec is deleted.
    bool ConnectUDP(Text peer);

    // Both give true for a peer without a socket, and the second also when its send fails.
    bool SendNego(Text peer, Text host) const;
    bool SendDummy(Text peer) const;

private:
    void ConnectAndOpenPath(Text peer);
    void Remove(const CMediaSocket* socket);

    std::vector<Socket> m_sockets;
};

}  // namespace mirvale

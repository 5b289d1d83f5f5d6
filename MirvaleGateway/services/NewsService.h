// The news port. No phone shows what a reply holds, so each news or ticker request gets an empty one.
// For the gateway's thread.
#pragma once

#include <unordered_map>

#include "MirvaleGateway/services/Limits.h"
#include "MirvaleSocket/signalling/ControlRecord.h"
#include "platform/server/Services.h"

namespace mirvale {

class CNewsService final : public CStreamService {
public:
    CNewsService(CConnections& connections, const CClock& clock) : m_connections(connections), m_clock(clock) {}

    void OnAccept(ConnectionId connection, const SocketAddress& peer) override;
    void OnReceive(ConnectionId connection, ByteView bytes) override;
    void OnClose(ConnectionId connection) override;
    void OnTick() override;

private:
    struct Client {
        Millis lastRecord;
        CRecordCutter cutter{MAGIC_NEWS};
        CAllowance allowance;
    };

    CConnections& m_connections;
    const CClock& m_clock;
    std::unordered_map<ConnectionId, Client> m_mapClient;
};

}  // namespace mirvale

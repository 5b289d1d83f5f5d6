/*
 * Cuts each connection's bytes into records and answers a request with a bare header that repeats
 * its command. A connection is closed for a malformed record, a spent allowance, too large a
 * backlog or a long silence.
 */
#include "MirvaleGateway/services/NewsService.h"

#include "MirvaleSocket/directory/NewsClient.h"

namespace mirvale {

void CNewsService::OnAccept(ConnectionId connection, const SocketAddress& /*peer*/) {
    // Accepting counts as a first record, so OnTick also closes a connection that never sends one.
    m_mapClient.emplace(connection, Client{.lastRecord = m_clock.Now()});
}

void CNewsService::OnReceive(ConnectionId connection, ByteView bytes) {
    Client& client = m_mapClient.at(connection);
    client.cutter.Append(bytes);
    for (auto cut = client.cutter.Next(); cut.status != CRecordCutter::Status::NeedMore; cut = client.cutter.Next()) {
        client.lastRecord = m_clock.Now();
        if (cut.status != CRecordCutter::Status::Record || !client.allowance.Spend(1, client.lastRecord) ||
            m_connections.Backlog(connection) > CBacklog::SENDER_LIMIT) {
            return m_connections.Close(connection);
        }
        // Other commands go unanswered, but they have used up allowance and count against the
        // silence.
        if (cut.header->command != NEWS_CMD_NEWS && cut.header->command != NEWS_CMD_TELOP) continue;
        CByteWriter reply;
        WriteHeader(reply, {.magic = MAGIC_NEWS, .command = cut.header->command});
        m_connections.Send(connection, reply.View());
    }
}

void CNewsService::OnClose(ConnectionId connection) {
    m_mapClient.erase(connection);
}

void CNewsService::OnTick() {
    for (const auto& [id, client] : m_mapClient) {
        if (m_clock.Now() - client.lastRecord >= SILENCE_LIMIT) m_connections.Close(id);
    }
}

}  // namespace mirvale

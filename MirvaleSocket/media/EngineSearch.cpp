// CMediaEngine: the search for a gateway on the local network.
#include "MirvaleSocket/media/MediaEngine.h"
#include "MirvaleSocket/media/MediaLog.h"

namespace mirvale {
namespace {

constexpr int SEARCH_TICKS = 5;

}  // namespace

bool CMediaEngine::CreateBroadcastClient(Text name, bool rebuild) {
    if (m_pBroadcastClient && !rebuild) return true;
    auto client = std::make_unique<CBroadcastClient>(
        CBroadcastClient::Events{.onReceive = std::bind_front(&CMediaEngine::OnBroadcastReceive, this),
                                 .onClose = [this] { DeleteBroadcast(); }});
    client->m_strName = name;
    DeleteBroadcast();
    if (!client->Create()) return LogEngineError("CreateBroadcastClient()", "Broadcas Client Socket Create Error.");
    m_pBroadcastClient = std::move(client);
    return true;
}

CBroadcastClient* CMediaEngine::GetBroadcastClient(Text name) {
    CreateBroadcastClient(name, false);
    return m_pBroadcastClient.get();
}

bool CMediaEngine::SendGatewaySearchENQ(Text host, int port, Text text) {
    CBroadcastClient* client = host.empty() ? nullptr : GetBroadcastClient(text);
    if (!client) return false;
    if (!client->SendSearch({ResolveHost(host, m_clock).value_or(""), port}, text)) {
        return LogSendError("CTelephone", "SendGatewaySearchENQ()", client->LastError());
    }
    client->m_nCountdown = SEARCH_TICKS;
    return true;
}

void CMediaEngine::OnBroadcastReceive(const T_BROADCAST& record) {
    if (!m_pParent) return;
    const std::string name = m_pBroadcastClient->m_strName;
    switch (record.header.command) {
    case BROADCAST_CMD_SEARCH: m_pParent->OnGatewaySearch(name, record); break;
    case BROADCAST_CMD_FOUND: m_pParent->OnGatewayFound(name, record); break;
    default: LogUnknownCommand("CTelephone", "OnBroadcastReceive()", record.header.command);
    }
}

void CMediaEngine::CountDownGatewaySearch() {
    CBroadcastClient* client = m_pBroadcastClient.get();
    if (!client || client->m_nCountdown == CBroadcastClient::OFF || --client->m_nCountdown > 0) return;
    client->m_nCountdown = CBroadcastClient::OFF;
    m_pParent->OnGatewaySearchTimeout(std::string(client->m_strName));
}

}  // namespace mirvale

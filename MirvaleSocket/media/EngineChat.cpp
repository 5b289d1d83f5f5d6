// CMediaEngine: the chat channel and its resends.
#include <cstdlib>

#include "MirvaleSocket/media/ChatClient.h"
#include "MirvaleSocket/media/MediaEngine.h"
#include "MirvaleSocket/media/MediaLog.h"

namespace mirvale {
namespace {

constexpr int RESEND_TICKS = 3;
constexpr int MAX_RESENDS = 3;

}  // namespace

CChatClient* CMediaEngine::GetChatClient(Text peer) const {
    return static_cast<CChatClient*>(m_listChatClient.Find(peer));
}

bool CMediaEngine::CreateUDPChatClient(Text peer, bool rebuild) {
    CChatClient* old = GetChatClient(peer);
    if (old && !rebuild) return true;

    const std::string name(peer);  // It may be the old socket's own.
    auto client = std::make_unique<CChatClient>(m_clock, std::bind_front(&CMediaEngine::OnChatReceive, this));
    if (old) {
        client->m_strPendingText = std::move(old->m_strPendingText);
        client->m_nRetry = std::max(-old->m_nRetry, 0);
        DeleteChat(name);
    }
    return m_listChatClient.AddUDP(std::move(client), name, m_strLocalAddress, "CreateUDPChatClient()") != nullptr;
}

// Nothing else is waited for during this step, so one lost datagram would leave the text pending for ever.
bool CMediaEngine::SendUDPChatNego(Text peer, Text host) {
    CChatClient* client = GetChatClient(peer);
    if (client && !client->m_strPendingText.empty()) client->m_nResendCountdown = RESEND_TICKS;
    return m_listChatClient.SendNego(peer, host);
}

bool CMediaEngine::GetUDPChatNegoEND(Text peer) const {
    const CChatClient* client = GetChatClient(peer);
    return client && client->m_bNegoEnd;
}

void CMediaEngine::SetUDPChatConnectHost(Text peer, Text host, int port, const Endpoint& local) {
    m_listChatClient.SetConnectHost(peer, ChooseEndpoint(host, port, local), "");
}

bool CMediaEngine::FitsChat(Text text, Text step) {
    return Cp932Size(text) <= MAX_CHAT_TEXT_SIZE || LogEngineError(step, "Chat Length Error.");
}

bool CMediaEngine::SendChat(Text peer, Text text) {
    constexpr Text STEP = "SendChat()";
    if (peer.empty() || !FitsChat(text, STEP)) return false;
    CChatClient* client = GetChatClient(peer);
    if (!client) return LogEngineError(STEP, "Chat Socket not found.", peer);

    // A send that fails is no different from one that is lost on the way: the resend covers both.
    for (const Bytes& fragment : BuildChatFragments(MyAddress(), peer, text)) client->Send(fragment);
    client->m_nResendCountdown = RESEND_TICKS;
    return true;
}

void CMediaEngine::SetUDPChatTimerReset(Text peer) {
    CChatClient* client = GetChatClient(peer);
    if (!client) return;
    client->m_nResendCountdown = CChatClient::OFF;
    client->m_nRetry = 0;
}

void CMediaEngine::ForgetChatText(Text peer) {
    if (CChatClient* client = GetChatClient(peer)) client->m_strPendingText.clear();
}

void CMediaEngine::OnChatReceive(const std::string& peer, const T_CONTROL& record) {
    if (!m_pParent) return;
    if (record.header.command == CHAT_CMD_ADDR) {
        if (const auto own = ParseAddressAnswer(record.data)) m_pParent->OnChatAddr(peer, *own);
        return;
    }
    CRecordReader fields = record.Fields();
    const std::string text = fields.String();
    if (fields.Ok()) m_pParent->OnChatText(peer, text);
}

// A resend replaces its socket and a time-out may delete any, so the walk is over the names.
void CMediaEngine::CountDownChatResends() {
    std::vector<std::string> peers;
    for (const auto& socket : m_listChatClient.All()) peers.push_back(socket->m_strName);
    for (const std::string& peer : peers) {
        CChatClient* client = GetChatClient(peer);
        if (client && client->m_nResendCountdown != CChatClient::OFF && --client->m_nResendCountdown <= 0) {
            ResendChat(peer, *client);
        }
    }
}

// The likeliest cause of silence is an address translation that has forgotten the socket, hence a new one.
void CMediaEngine::ResendChat(const std::string& peer, CChatClient& client) {
    const int count = std::abs(client.m_nRetry) + 1;
    const std::string text = client.m_strPendingText;
    if (count <= MAX_RESENDS) {
        WriteLogLine(Format("チャット送信RETRY(%d) [%s]", count, text.c_str()));
        if (CreateUDPChatClient(peer, true)) {
            GetChatClient(peer)->m_nRetry = -count;
            if (SendUDPChatControlENQ(peer, text, std::string(m_strChatVia))) return;
        }
    }
    GiveUpChatText(peer);
}

void CMediaEngine::GiveUpChatText(const std::string& peer) {
    SetUDPChatTimerReset(peer);
    ForgetChatText(peer);
    m_pParent->OnReplyTimeout(WM_TEL_CHAT_TIMEOUT, peer);
}

}  // namespace mirvale

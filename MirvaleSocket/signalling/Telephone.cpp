// The engine's life cycle, and what it reports of its own accord: received records and missing answers.
#include "MirvaleSocket/signalling/Telephone.h"

#include <algorithm>

#include "MirvaleSocket/signalling/ChannelServer.h"
#include "MirvaleSocket/signalling/ControlClient.h"
#include "shared/Log.h"

namespace mirvale {
namespace {

constexpr Millis TICK_PERIOD = 1s;

SocketMessage TimeoutMessage(std::uint8_t command) {
    switch (command) {
    case CMD_UDP_CHAT_CONTROL: return WM_TEL_CHAT_TIMEOUT;
    case CMD_AUDIO_GET_VOLUME: return WM_TEL_AUDIO_GET_VOLUME_TIMEOUT;
    case CMD_AUDIO_SET_VOLUME: return WM_TEL_AUDIO_SET_VOLUME_TIMEOUT;
    default: return WM_TEL_CLOSED;
    }
}

}  // namespace

CTelephone::CTelephone(CClock& clock) : CMediaEngine(clock), m_timerReplyCountdown(clock, [this] { OnReplyTimer(); }) {}

CTelephone::~CTelephone() = default;

bool CTelephone::InitInstance(CTelephoneListener& parent) {
    ExitInstance();
    if (!StartControlServer() || !InitMedia()) {
        ExitInstance();
        return false;
    }
    m_timerReplyCountdown.Start(TICK_PERIOD);
    m_pParent = &parent;
    m_bInitialized = true;
    return true;
}

void CTelephone::ExitInstance() {
    m_timerReplyCountdown.Stop();
    m_pControlServer.reset();
    ExitMedia();

    // Closed first: one of them may be delivering, and so outlives the list.
    for (const auto& client : m_listControlClient) client->Socket().Close();
    m_listControlClient.clear();
    m_mapCarrier.clear();

    m_mailbox.Clear();
    m_pParent = nullptr;
    m_bInitialized = false;
}

void CTelephone::OnControlReceive(CControlClient& client, T_CONTROL record) {
    const std::string sender = record.Sender();
    if (client.m_strName.empty()) client.m_strName = sender;
    record.socket = client.m_strName;

    const std::uint8_t command = record.header.command;
    if (command == CMD_CONNECT || command == CMD_RING || command == CMD_MT_RING) {
        m_strLocalAddress = client.Socket().Local().host;
    }
    if (command == CMD_UDP_CHAT_CONTROL_DATA) ForgetChatText(sender);

    const std::optional<SocketMessage> message = MessageOfCommand(command);
    if (!message) {
        WriteLogERR("CTelephone", "OnControlReceive()", "Command not found.", Format("Command code is %02xH", command));
    } else if (m_pParent) {
        m_pParent->OnControlRecord(*message, sender, std::move(record));
    }
}

// The period runs from the end of the work: a report may keep the parent busy for seconds.
void CTelephone::OnReplyTimer() {
    m_timerReplyCountdown.Stop();
    CountDownReplies();
    if (m_bInitialized) m_timerReplyCountdown.Start(TICK_PERIOD);
}

// A report may delete any connection, so the walk is over a copy of the list.
void CTelephone::CountDownReplies() {
    for (const auto& client : std::vector(m_listControlClient)) {
        if (std::ranges::count(m_listControlClient, client) == 0) continue;
        const std::optional<CControlClient::Request> unanswered = client->CountDown();
        if (!unanswered) continue;

        const SocketMessage message = TimeoutMessage(unanswered->command);
        if (message == WM_TEL_CLOSED) {
            m_pParent->OnClosed(unanswered->address, CLOSE_TIMEOUT);
        } else if (message == WM_TEL_CHAT_TIMEOUT) {
            GiveUpChatText(unanswered->address);
        } else {
            m_pParent->OnReplyTimeout(message, unanswered->address);
        }
    }
}

}  // namespace mirvale

#include "Mirvale2Vesperin/mainwindow/session/Presence.h"

#include "Mirvale2Vesperin/mainwindow/Timers.h"
#include "MirvaleCommon/books/MyPhoneBook.h"

namespace mirvale {
namespace {

constexpr std::uint8_t PRESENCE_OFFLINE = 0;
constexpr std::uint8_t PRESENCE_ONLINE = 1;

}  // namespace

CPresence::CPresence(CClock& clock, CTelephone& telephone, CNameService& nameService, CPeers& peers,
                     const CMyPhoneBook& book, const CCall& call, const Profile& me, Task onChanged)
    : m_telephone(telephone),
      m_nameService(nameService),
      m_peers(peers),
      m_myPhoneBook(book),
      m_call(call),
      m_me(me),
      m_onChanged(std::move(onChanged)),
      m_timerPresence(clock, [this] {
          if (m_call.IsIn(CALL_STATE_IDLE)) SendPresence();
      }) {}

void CPresence::SendPresence() {
    if (m_me.m_strMyName.empty()) return;
    if (m_call.IsIn(CALL_STATE_IDLE)) {
        // Forgets those who have not been heard from since the last round.
        m_nameService.RemoveAll(false);
        m_onChanged();
    }
    Announce(PRESENCE_ONLINE);
}

void CPresence::SendOfflineNotice() {
    if (!m_me.m_strMyName.empty()) Announce(PRESENCE_OFFLINE);
}

void CPresence::StartTimer() {
    m_timerPresence.Start(TIMER_PRESENCE);
}

void CPresence::Announce(std::uint8_t state) {
    const std::string gateway = m_peers.Gateway();
    for (const T_MY_USER& user : m_myPhoneBook.m_arrUser) {
        if (user.szAddress == m_me.m_strMyAddress || m_nameService.IsLocalHost(user.szAddress)) continue;
        m_telephone.SendControlStatusNotify(user.szAddress, state, OWN_VERSION, OWN_TERMINAL_TYPE, gateway, 0);
    }
}

void CPresence::OnTelStatusNotify(Text sender, const T_CONTROL& record) {
    CRecordReader body = record.Fields();
    const std::uint8_t state = body.Byte();
    if (m_me.m_strMyName.empty() || !body.Ok()) return;

    if (state == PRESENCE_OFFLINE) m_nameService.RemoveKey(sender);
    if (state == PRESENCE_ONLINE) {
        const CPeer peer = File(sender, body);
        // While a dialog is open this user counts as away.
        if (!m_call.IsIn(CALL_STATE_SETTING)) {
            m_telephone.SendControlStatusNotifyACK(sender, OWN_VERSION, OWN_TERMINAL_TYPE, peer.Via(), 0);
        }
    }
    m_onChanged();
}

void CPresence::OnTelStatusNotifyAck(Text sender, const T_CONTROL& record) {
    if (m_me.m_strMyName.empty()) return;
    CRecordReader body = record.Fields();
    File(sender, body);
    m_onChanged();
}

// Older terminals leave out the last fields, which then read as 0.
CPeer CPresence::File(Text sender, CRecordReader& body) {
    CPeer peer = m_peers.FindOrAdd(sender);
    CUserInfo& user = *peer.info;
    user.m_nTerminalType = body.U16();
    user.m_nVersion = body.U32();
    user.m_nFlag = body.Byte();
    user.m_strControlHost = m_peers.Gateway();
    user.m_strAudioHost.clear();
    user.m_strImageHost.clear();
    user.m_nControlPort = user.m_nAudioPort = user.m_nImagePort = 0;
    user.m_bSweepMark = false;
    return peer;
}

}  // namespace mirvale

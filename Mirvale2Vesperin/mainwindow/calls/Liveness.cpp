#include "Mirvale2Vesperin/mainwindow/calls/Liveness.h"

#include "Mirvale2Vesperin/mainwindow/Timers.h"

namespace mirvale {
namespace {

// In ticks of the partner check: two Alive requests in a row may get lost.
constexpr int ALIVE_COUNTDOWN = 30;
// Likewise: the four requests up to the Ring may each take the five seconds of a reply.
constexpr int SET_UP_LIMIT = 20;

}  // namespace

CLiveness::CLiveness(CClock& clock, CTelephone& telephone, CPeers& peers, CCall& call)
    : m_telephone(telephone),
      m_peers(peers),
      m_call(call),
      m_timerPartnerCheck(clock, [this] { OnPartnerCheck(); }),
      m_timerKeepAlive(clock, [this] { OnKeepAlive(); }) {}

void CLiveness::StartPartnerCheck() {
    m_timerPartnerCheck.Start(TIMER_PARTNER_CHECK);
}

void CLiveness::StartKeepAlive(const CPeer& partner) {
    m_telephone.SendControlAliveENQ(partner.address, partner.Via());
    // Restarting it for each newcomer would starve the partners who are there already.
    if (!m_timerKeepAlive.IsRunning()) m_timerKeepAlive.Start(TIMER_KEEP_ALIVE);
}

void CLiveness::OnControlAlive(const CPeer& peer) {
    peer.info->m_nAliveCount = ALIVE_COUNTDOWN;
}

void CLiveness::OnControlStatus(const CPeer& peer, Kind kind) {
    if (kind == KIND_ENQ) m_telephone.SendControlStatusACK(peer.address, m_call.State(), peer.Via());
}

void CLiveness::OnPartnerCheck() {
    if (m_call.IsIn(CALL_STATE_TALKING, CALL_STATE_MT_TALKING, CALL_STATE_HOLD)) CountDown(m_call.m_listTalkPartner);
    if (m_call.IsIn(CALL_STATE_FILE_TRANSFER)) CountDown(m_call.m_listFilePartner);

    for (CallLegs* legs : {&m_call.m_listCalling, &m_call.m_listMtCalling, &m_call.m_listExCalling}) {
        for (CallLeg& leg : *legs) CheckLeg(leg);
    }
    const std::string& extension = m_call.m_strExPartner;
    if (!extension.empty() && !m_peers.Find(extension)) m_peers.Close(extension, CLOSE_PEER_OFFLINE);
}

void CLiveness::CheckLeg(CallLeg& leg) {
    // Nobody should go on ringing for a peer who has logged out or whose gateway is gone.
    if ((leg.negotiated || m_peers.Gateway().empty()) && !m_peers.Find(leg.address)) {
        return m_peers.Close(leg.address, CLOSE_PEER_OFFLINE);
    }
    // The engine watches one request at a time, and no caller that falls silent: the phone would stay busy for ever.
    if (!leg.rung && leg.role != Role::Announced && ++leg.secondsInSetUp >= SET_UP_LIMIT) {
        m_peers.Close(leg.address, CLOSE_TIMEOUT);
    }
}

// A countdown of 0 is not armed: some terminals never send Alive.
void CLiveness::CountDown(const std::vector<std::string>& partners) {
    for (const std::string& address : partners) {
        const std::optional<CPeer> partner = m_peers.Find(address);
        if (!partner) {
            m_peers.Close(address, CLOSE_PEER_OFFLINE);
        } else if (int& left = partner->info->m_nAliveCount; left > 0 && --left == 0) {
            m_peers.Close(address, CLOSE_TIMEOUT);
        }
    }
}

// Only talk and file partners are sent Alive; nothing else may take the reply watch of the gateway connection from a
// call's own steps.
void CLiveness::OnKeepAlive() {
    for (const std::vector<std::string>* partners : {&m_call.m_listTalkPartner, &m_call.m_listFilePartner}) {
        for (const std::string& address : *partners) {
            if (const std::optional<CPeer> peer = m_peers.Find(address)) {
                m_telephone.SendControlAliveENQ(address, peer->Via());
            }
        }
    }
}

}  // namespace mirvale

// Notices a peer that has gone without a word. A gateway does not tell, so partners keep telling each other that they
// are there. UI thread only.
#pragma once

#include "Mirvale2Vesperin/mainwindow/Peers.h"
#include "Mirvale2Vesperin/mainwindow/calls/Call.h"
#include "platform/Clock.h"

namespace mirvale {

class CLiveness {
public:
    CLiveness(CClock& clock, CTelephone& telephone, CPeers& peers, CCall& call);

    // Runs from start-up on.
    void StartPartnerCheck();

    // Sends the first Alive to a new partner; the others follow until StopKeepAlive().
    void StartKeepAlive(const CPeer& partner);
    void StopKeepAlive() { m_timerKeepAlive.Stop(); }

    void OnControlAlive(const CPeer& peer);
    void OnControlStatus(const CPeer& peer, Kind kind);

private:
    void OnPartnerCheck();
    void CountDown(const std::vector<std::string>& partners);
    void CheckLeg(CallLeg& leg);
    void OnKeepAlive();

    CTelephone& m_telephone;
    CPeers& m_peers;
    CCall& m_call;
    CTimer m_timerPartnerCheck;
    CTimer m_timerKeepAlive;
};

}  // namespace mirvale

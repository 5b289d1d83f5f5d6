// A second call that the user places while a call is on hold, or an incoming call of that kind. Its sound and pictures
// travel on TCP: the caller listens for the moment that it takes, and the callee connects. UI thread only.
#pragma once

#include "Mirvale2Vesperin/mainwindow/calls/CallFamily.h"

namespace mirvale {

class CTwoPartyCall;

class CExtensionCall final : public CCallFamily {
public:
    CExtensionCall(const CallContext& context, CTwoPartyCall& heldCall);

    // The extension button on hold, and while an extension call rings.
    void CallSelection();
    void Answer();

    void OnControlExNego(const CPeer& peer, const T_CONTROL& record);
    void OnControlExRing(const CPeer& peer, Kind kind);
    void OnControlExTalk(const CPeer& peer, const T_CONTROL& record);
    void OnControlExCancel(Text address) { OnCancelled(address, CLOSE_NORMAL); }
    void OnControlExEnd(const CPeer& peer) { OnEnded(peer); }

private:
    bool SendSet(const CPeer& peer) override;
    bool SendRing(const CPeer& peer) override;

    void OnIncomingCall(const CPeer& peer);
    void OnCalleeAnswered(const CPeer& peer);
    void OnAnswerAccepted(const CPeer& peer, const T_CONTROL& record);
    void BeginTalk(const CPeer& peer);

    CTwoPartyCall& m_heldCall;
};

}  // namespace mirvale

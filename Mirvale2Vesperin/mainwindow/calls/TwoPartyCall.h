// A call between two users: placing, answering, holding and handing it on. UI thread only.
#pragma once

#include "Mirvale2Vesperin/mainwindow/calls/CallFamily.h"

namespace mirvale {

class CTwoPartyCall final : public CCallFamily {
public:
    explicit CTwoPartyCall(const CallContext& context);

    // The call button while idle, and while a call rings.
    void CallSelection();
    void Answer();
    // Calls once the queued messages have run. If the phone is not idle by then, nothing happens.
    void PostCall(CallTargets targets);

    // Also holds and resumes a conference.
    void ToggleHold();
    void Transfer();

    void OnControlNego(const CPeer& peer, const T_CONTROL& record);
    void OnControlRing(const CPeer& peer, Kind kind);
    void OnControlTalk(const CPeer& peer, const T_CONTROL& record);
    void OnControlWait(const CPeer& peer);
    void OnControlTrans(const CPeer& peer, const T_CONTROL& record);
    void OnControlCancel(Text address) { OnCancelled(address, CLOSE_CANCELLED); }
    void OnControlEnd(const CPeer& peer) { OnEnded(peer); }

private:
    bool SendSet(const CPeer& peer) override;
    bool SendRing(const CPeer& peer) override;

    void Call(const CallTargets& targets);
    void OnIncomingCall(const CPeer& peer, int recordPermit);
    void BeginTalk(const CPeer& peer, bool singleLayout);
    void SendTransfer(const std::function<bool(const CPeer&)>& send);
    void TransferToSelection();
    void TransferToExtensionPartner();

    CMailbox m_mailbox;
};

}  // namespace mirvale

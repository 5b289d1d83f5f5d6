// The entry operations of the call states. The state changes only here; each entry brings the buttons, the texts, the
// windows and the picture pace into line with it, and none asks where it comes from. UI thread only.
#pragma once

#include "Mirvale2Vesperin/mainwindow/Peers.h"
#include "Mirvale2Vesperin/mainwindow/PhoneViews.h"
#include "Mirvale2Vesperin/mainwindow/calls/Call.h"

namespace mirvale {

class CMediaFlow;
class CRecordingControl;
class CTones;

class CCallStates {
public:
    CCallStates(CCall& call, CPeers& peers, const Profile& me, const Selection& selection, CTones& tones,
                CMediaFlow& media, CRecordingControl& recording, const PhoneViews& views)
        : m_call(call),
          m_peers(peers),
          m_me(me),
          m_selection(selection),
          m_tones(tones),
          m_media(media),
          m_recording(recording),
          m_views(views) {}

    void EnterIdle();
    void BeginEdit() { Enter(CALL_STATE_SETTING); }
    void BeginSearch() { Enter(CALL_STATE_SETTING); }
    void BeginSetting();
    void EnterFileTransfer();

    void EnterNegotiating();
    void EnterCalling();
    void EnterRinging(const std::string& name);
    void EnterTalking();
    void EnterHold();

    void EnterMtCalling();
    void EnterMtRinging(const std::string& name);
    void EnterMtTalking();
    void EnterMtHold();

    void EnterExNegotiating();
    void EnterExCalling();
    void EnterExRinging(const std::string& name);
    void EnterExTalking();

private:
    void Enter(CallState state);
    void Enter(CallState state, Text statusText);
    void EnterWithPanes(CallState state, Text statusText, SlotImage image);
    void ShowConferenceParties();
    void SwitchToTalkWindow();

    CCall& m_call;
    CPeers& m_peers;
    const Profile& m_me;
    const Selection& m_selection;
    CTones& m_tones;
    CMediaFlow& m_media;
    CRecordingControl& m_recording;
    const PhoneViews& m_views;
};

}  // namespace mirvale

// Recording a two-party talk: asking for the partner's consent and giving ours, starting and stopping the recorder,
// and telling the user what the recorder reports. UI thread only.
#pragma once

#include "Mirvale2Vesperin/mainwindow/Peers.h"
#include "Mirvale2Vesperin/mainwindow/PhoneViews.h"
#include "Mirvale2Vesperin/mainwindow/calls/Call.h"
#include "MirvaleSocket/recording/RecordComm.h"

namespace mirvale {

class CRecordingControl {
public:
    CRecordingControl(CClock& clock, CTelephone& telephone, CPeers& peers, CCall& call, const PhoneViews& views)
        : m_clock(clock), m_telephone(telephone), m_peers(peers), m_call(call), m_views(views) {}

    // After a login that allows recording. The recorder then stays until Shutdown().
    void StartRecorder();
    void RestartRecorder(int retryCode);
    // Gives the recorder time to finish its file.
    void Shutdown();

    // For the call states: a two-party talk begins, a third party comes in, the talk is held, the partner has gone.
    void UpdateRecordButton();
    void Suspend();
    void CloseQuestions();
    void Reset();

    // The user's buttons.
    void OnRecordButton();
    void AcceptRecording();
    void RefuseRecording();
    void CancelRecordingRequest();

    void OnControlRecNego(const CPeer& peer, Kind kind);
    void OnControlRecStart() { SetPartnerRecording(true); }
    void OnControlRecEnd() { SetPartnerRecording(false); }

    // WM_RECORD_STATUS
    void OnRecordStatus(RecordStatus status, bool withText);

private:
    void StartRecording();
    void SendRecordingEnd();
    std::optional<Text> WhyNotRecord() const;
    int SendToEveryPartner(BareSender sender);
    std::optional<CPeer> SendToPartner(BareSender sender);
    void SetRecording(bool recording, int starts = 1);
    void SetPartnerRecording(bool recording) { m_views.talk.SetPartnerRecording(recording); }

    CClock& m_clock;
    CTelephone& m_telephone;
    CPeers& m_peers;
    CCall& m_call;
    const PhoneViews& m_views;

    std::unique_ptr<CRecordComm> m_pRecordComm;
    bool m_bRecorderFailed = false;
};

}  // namespace mirvale

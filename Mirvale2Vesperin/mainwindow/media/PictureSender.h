// Sends the camera's pictures to the partners at the frame rate. A frame goes out in bursts, so that it neither floods
// a narrow line nor holds up the sound. UI thread only.
#pragma once

#include "Mirvale2Vesperin/mainwindow/PhoneDevices.h"
#include "Mirvale2Vesperin/mainwindow/calls/Call.h"
#include "MirvaleSocket/signalling/Telephone.h"

namespace mirvale {

struct PicturePace {
    int m_nImageQuality;
    int m_nFrameRate;
};

inline constexpr PicturePace TWO_PARTY_PACE{50, 5};
inline constexpr PicturePace CONFERENCE_PACE{30, 1};

class CPictureSender {
public:
    CPictureSender(CClock& clock, CTelephone& telephone, CPhoneDevices& devices, const CCall& call);

    // From the first talk until the whole call is over. In between it sends whenever the state is a talk.
    void Start();
    void Stop();

    PicturePace m_pace = TWO_PARTY_PACE;

private:
    bool IsTalkingOverUdp() const { return m_call.IsIn(CALL_STATE_TALKING, CALL_STATE_MT_TALKING); }
    bool IsFrameUnfinished() const;
    Millis Period() const;
    void OnImageSend();
    void OnImageSendWait();
    void SendFrame();
    void SendEmptyRecords();

    CTelephone& m_telephone;
    CPhoneDevices& m_devices;
    const CCall& m_call;
    Bitmap m_sendImage;
    CTimer m_timerImageSend;
    CTimer m_timerImageSendWait;
};

}  // namespace mirvale

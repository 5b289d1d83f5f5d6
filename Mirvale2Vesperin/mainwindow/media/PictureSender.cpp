#include "Mirvale2Vesperin/mainwindow/media/PictureSender.h"

#include "Mirvale2Vesperin/mainwindow/Timers.h"

namespace mirvale {

CPictureSender::CPictureSender(CClock& clock, CTelephone& telephone, CPhoneDevices& devices, const CCall& call)
    : m_telephone(telephone),
      m_devices(devices),
      m_call(call),
      m_timerImageSend(clock, [this] { OnImageSend(); }),
      m_timerImageSendWait(clock, [this] { OnImageSendWait(); }) {}

void CPictureSender::Start() {
    if (!m_timerImageSendWait.IsRunning()) m_timerImageSend.Start(Period());
}

void CPictureSender::Stop() {
    m_timerImageSend.Stop();
    m_timerImageSendWait.Stop();
    m_sendImage = {};
}

Millis CPictureSender::Period() const {
    return TIMER_IMAGE_SEND / std::max(m_pace.m_nFrameRate, 1);
}

bool CPictureSender::IsFrameUnfinished() const {
    return IsTalkingOverUdp() && std::ranges::any_of(m_call.m_listTalkPartner, [this](Text partner) {
               return m_telephone.IsImageUnfinished(partner);
           });
}

void CPictureSender::OnImageSend() {
    if (!IsTalkingOverUdp() && !m_call.IsIn(CALL_STATE_EX_TALKING)) return;
    m_timerImageSend.Start(Period());
    if (GetCapVisible() != 1 || !m_devices.CapGetImage(m_sendImage)) return SendEmptyRecords();

    SendFrame();
    if (!IsFrameUnfinished()) return;
    m_timerImageSend.Stop();
    m_timerImageSendWait.Start(TIMER_IMAGE_SEND_WAIT);
}

// One of the two timers is always running, so pictures flow again after a hold that came in the middle of a frame.
void CPictureSender::OnImageSendWait() {
    if (IsTalkingOverUdp()) {
        for (const std::string& partner : m_call.m_listTalkPartner) {
            if (m_telephone.IsImageUnfinished(partner)) m_telephone.ContinueImage(partner);
        }
    }
    if (IsFrameUnfinished()) return;
    m_timerImageSendWait.Stop();
    m_timerImageSend.Start(std::max(Period() - TIMER_IMAGE_SEND_WAIT, Period() / 2));
}

void CPictureSender::SendFrame() {
    COutgoingFrame frame(m_sendImage, m_pace.m_nImageQuality);
    if (!IsTalkingOverUdp()) {
        m_telephone.SendImage(frame, m_call.m_strExPartner, ImageSendMode::Whole);
        return;
    }
    for (const std::string& partner : m_call.m_listTalkPartner)
        m_telephone.SendImage(frame, partner, ImageSendMode::Paced);
}

// They keep the path through the address translations open.
void CPictureSender::SendEmptyRecords() {
    if (!IsTalkingOverUdp()) {
        m_telephone.SendAudioDummy(m_call.m_strExPartner);
        return;
    }
    for (const std::string& partner : m_call.m_listTalkPartner) m_telephone.SendImageDummy(partner);
}

}  // namespace mirvale

// The sound and the pictures of a call: setting up each peer's channels, giving it its threads and slots, and sending
// what is captured. The microphone and the camera are open exactly while some partner has started that medium.
// UI thread only.
#pragma once

#include "Mirvale2Vesperin/mainwindow/Peers.h"
#include "Mirvale2Vesperin/mainwindow/PhoneViews.h"
#include "Mirvale2Vesperin/mainwindow/calls/CallRecords.h"
#include "Mirvale2Vesperin/mainwindow/media/MediaSlots.h"
#include "Mirvale2Vesperin/mainwindow/media/PictureSender.h"

namespace mirvale {

class CMediaFlow {
public:
    CMediaFlow(CClock& clock, CTelephone& telephone, CPeers& peers, const CCall& call, CPhoneDevices& devices,
               CTalkView& talk);
    ~CMediaFlow();

    // Over UDP. The sockets are made while the call rings; a failure is logged under `step` and closes the peer.
    bool StartUdpSetUp(const CPeer& peer, Text step);
    void OnAudioAddr(const std::string& peer, const AddressAnswer& own);
    void OnImageAddr(const std::string& peer, const AddressAnswer& own);
    void OnUDPAudioAddr(const std::string& peer, const T_CONTROL& record);
    void OnUDPImageAddr(const std::string& peer, const T_CONTROL& record);
    void SendStartNotices(const CPeer& partner);
    void OnUDPAudioInit(const std::string& partner, Kind kind);
    void OnUDPImageInit(const std::string& partner, Kind kind);

    // Over TCP, for an extension call. The caller listens and tells where; the callee connects, in a blocking wait.
    std::optional<TalkEndpoints> ListenFor(const CPeer& callee);
    bool ConnectTo(const CPeer& caller, const TalkEndpoints& endpoints);
    void OnTCPAudioInit(const std::string& peer, Kind kind, const ChannelStart& start);
    void OnTCPImageInit(const std::string& peer, Kind kind, const ChannelStart& start);

    void StopPeer(Text address);
    void StopAll();

    CPictureSender& Pictures() { return m_pictures; }
    const CMediaSlots& ImageSlots() const { return m_strImageSlot; }
    bool IsSlot4PartnerTalking() const {
        return m_call.IsTalkPartner(m_strImageSlot.Holder(CMediaSlots::RECORDER_SLOT));
    }

private:
    bool TakeNotice(Text peer, Kind kind);
    bool StartAudioThread(const std::string& partner);
    bool StartImageThread(const std::string& partner, Text step);
    void OnAudioCaptured(ByteView sound);

    CTelephone& m_telephone;
    CPeers& m_peers;
    const CCall& m_call;
    CPhoneDevices& m_devices;
    CTalkView& m_talk;

    CPictureSender m_pictures;
    CMediaSlots m_strAudioSlot;
    CMediaSlots m_strImageSlot;
    std::vector<std::unique_ptr<CAudioThread>> m_listAudioThread;
    std::vector<std::unique_ptr<CImageThread>> m_listImageThread;
    std::string m_strListeningFor;
};

}  // namespace mirvale

// The steps that two-party, conference and extension calls share. The side that leads sends Negotiation, Set, Call and
// Ring, each after the answer to the one before; the side that rings sends Talk when its user answers.
// The handlers see only what CAdmission has let through. UI thread only.
#pragma once

#include "Mirvale2Vesperin/mainwindow/calls/CallContext.h"
#include "Mirvale2Vesperin/mainwindow/calls/CallRecords.h"

namespace mirvale {

// A family's own commands, and its senders of the records that carry only addresses.
struct FamilyRecords {
    ControlCommand negotiation, set, call, ring, talk;
    BareSender negotiationNak, setAck, callEnq, callAck, ringAck, endAck;
};

class CCallFamily : protected CallContext {
public:
    void OnControlSet(const CPeer& peer, Kind kind);
    void OnControlCall(const CPeer& peer, Kind kind);

protected:
    CCallFamily(const CallContext& context, const FamilyRecords& records, CallLegs& legs)
        : CallContext(context), m_records(records), m_legs(legs) {}
    ~CCallFamily() = default;

    virtual bool SendSet(const CPeer& peer) = 0;
    virtual bool SendRing(const CPeer& peer) = 0;

    bool Send(BareSender sender, const CPeer& peer) { return sender(m_peers, m_telephone, peer); }

    // These take the result of a send. A failure is logged under the handler of `step` and closes the peer.
    bool Answered(bool sent, const CPeer& peer, ControlCommand step);
    bool Asked(bool sent, const CPeer& peer, ControlCommand request, Text step, Text failure);
    void Refused(Text address, ControlCommand step);

    // The Negotiation. Reading files what it says about the peer; a malformed one gives nothing and closes the peer.
    std::optional<Negotiation> ReadNegotiation(const CPeer& peer, const T_CONTROL& record);
    void AddCallee(Text address);
    bool RefuseUnknownCodec(const CPeer& peer);
    void RefuseAsBusy(const CPeer& peer, Text noticeAfterName);
    void OnNegotiationAccepted(const CPeer& peer);
    void OnNegotiationRefused(const CPeer& peer);

    // Ringing.
    void StartRinging(const CPeer& caller);
    void StartRingBack();
    void MarkRung(const CPeer& peer) { Leg(peer).rung = true; }
    bool StartUdpSetUp(const CPeer& peer);

    // Talking.
    CallLeg& Leg(const CPeer& peer) { return *FindLeg(m_legs, peer.address); }
    void RemoveLeg(const CPeer& peer);
    void CancelOtherCallees(const CPeer& answerer, const std::function<void(Text)>& sendCancel);
    void AddTalkPartner(const CPeer& peer);
    void OpenTalkWindow(std::optional<DspMode> mode, const PartnerLabel& label);
    void KeepFlowing(const CPeer& peer);

    // The peer gives up, before or during the talk.
    void OnCancelled(Text address, CloseReason reason);
    void OnEnded(const CPeer& peer);

    // For a second call or a transfer: leaves in the selection those who are online and not our partners.
    bool NarrowSelectionToOthers();
    // Asks whether to do `action` to the selection. False also when the call has moved on meanwhile.
    bool ConfirmSelection(Text action);

    const FamilyRecords& m_records;
    CallLegs& m_legs;
};

}  // namespace mirvale

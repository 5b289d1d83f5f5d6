// The call under way: its state, who takes part in it and how. Plain data that the call logic shares; the UI thread
// writes it, and the play and display threads read the atomics.
#pragma once

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "Mirvale2Vesperin/mainwindow/Profile.h"
#include "Mirvale2Vesperin/mainwindow/Selection.h"
#include "MirvaleSocket/signalling/CallState.h"

namespace mirvale {

// What a peer is to us while a call with it is being set up.
enum class Role {
    Callee,     // our user calls or invites it, or joins a conference that it is in
    Caller,     // it calls or invites our user
    Joiner,     // it was invited into our talk by somebody else
    Announced,  // our inviter says that it takes part; we have not spoken to it yet
};

class CJoinQuestion;

// One peer with whom a call is being set up.
struct CallLeg {
    std::string address;
    Role role{};
    bool negotiated = false;  // the Negotiation has been answered
    bool rung = false;        // the Ring has been answered, so that the next step is up to a user
    int secondsInSetUp = 0;
    bool inHistory = false;
    int recordPermit = 0;
    std::shared_ptr<CJoinQuestion> question;  // a joiner's, while our user decides whether to let it in
};

using CallLegs = std::vector<CallLeg>;

inline auto* FindLeg(auto& legs, Text address) {
    const auto leg = std::ranges::find(legs, address, &CallLeg::address);
    return leg == legs.end() ? nullptr : &*leg;
}

// Cleared by every return to idle.
struct CallFlags {
    bool m_bCalling = false;        // our user placed a call that nobody has answered yet
    bool m_bExFromHold = false;     // our user placed the extension call, and another call is held meanwhile
    bool m_bHeldByPartner = false;  // only the side that holds may resume or transfer
    bool m_bTransferred = false;    // the call ends because it is handed on
    bool m_bEnded = false;          // somebody chose to end or refuse it
    std::string m_strMtOwner;       // who invited our user into a conference
    std::string m_strAudioCodec{DEFAULT_AUDIO_CODEC};
    int m_nPartnerRecordPermit = 0;
    std::string m_strRecordAsker;  // whose request to record our user has yet to answer
    // Joiners that our user turned away, or let wait too long, since the call began. Only the end of the whole call
    // forgets them, and that is not up to them.
    std::vector<std::string> m_listTurnedAway;
};

struct CCall : CallFlags {
    std::atomic<CallState> m_nCallState = CALL_STATE_IDLE;
    std::atomic<bool> m_bCameraWatch = false;
    std::atomic<bool> m_bRecording = false;

    CallLegs m_listCalling;
    CallLegs m_listMtCalling;
    CallLegs m_listExCalling;
    std::vector<std::string> m_listTalkPartner;
    std::string m_strExPartner;
    std::vector<std::string> m_listFilePartner;

    PartnerLabel m_partnerLabel;
    PartnerLabel m_exLabel;

    const std::string m_strImageCodec{DEFAULT_IMAGE_CODEC};
    const std::vector<std::string> m_arrAudioCodecList{std::string(DEFAULT_AUDIO_CODEC), "IPP_AMRWB"};

    CallState State() const { return m_nCallState; }
    bool IsIn(std::same_as<CallState> auto... states) const { return ((State() == states) || ...); }

    bool IsTalkPartner(Text address) const;
    // Everybody in any of the lists.
    std::vector<std::string> CallPeers() const;
    bool IsCallPeer(Text address) const;
};

}  // namespace mirvale

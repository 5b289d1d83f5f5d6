// A talk that grows by invitation. The invitee is told who takes part and calls each of them itself, so that everybody
// ends up with a call, and media channels, to everybody else. Nobody can tell whether such a joiner was really
// invited, so each party's user is asked before the joiner gets our Talk request, and with it anything of the talk.
// UI thread only.
#pragma once

#include "Mirvale2Vesperin/mainwindow/calls/CallFamily.h"

namespace mirvale {

class CConference final : public CCallFamily {
public:
    CConference(const CallContext& context, CClock& clock);
    ~CConference();
    CConference(const CConference&) = delete;
    CConference& operator=(const CConference&) = delete;

    // The call button during a talk, and while an invitation rings.
    void InviteSelection();
    void Join();

    void OnControlMtNego(const CPeer& peer, const T_CONTROL& record);
    void OnControlMtRing(const CPeer& peer, const T_CONTROL& record);
    void OnControlMtTalk(const CPeer& peer, Kind kind);
    void OnControlMtWait(const CPeer& peer);
    void OnControlMtEnd(const CPeer& peer);

private:
    bool SendSet(const CPeer& peer) override;
    bool SendRing(const CPeer& peer) override;
    bool SendNegotiation(const CPeer& peer, ConferenceMode mode);
    bool SendTalk(const CPeer& peer);

    // Why the selection cannot be invited; empty when it can.
    Text FindObstacle();
    void OnNegotiationRequest(const CPeer& peer, std::uint16_t mode);
    void OnInvitationRings(const CPeer& peer, const T_CONTROL& record);
    void AskAboutJoiner(const CPeer& joiner);
    std::string JoinerName(Text joiner) const;
    std::string JoinQuestion(Text joiner) const;
    void OnJoinAnswered(const std::string& joiner, std::optional<bool> yes);
    void BeginTalk(const CPeer& peer, Kind kind);
    DspMode FitTalkWindowToScreen() const;

    CClock& m_clock;
};

}  // namespace mirvale

// Who may say what, and when. Every control record passes here before its handler runs, so no handler has to doubt it:
//
//   - an answer counts only from a peer to which this side sent that request;
//   - a request that moves a call counts only from a peer of that call, in the right role and state.
//
// A peer gets the role that lets it start sound and pictures only when the user calls it, answers it or lets it join
// the talk. That is why nobody can switch on the microphone or the camera from outside. UI thread only.
#pragma once

#include "Mirvale2Vesperin/mainwindow/Peers.h"
#include "Mirvale2Vesperin/mainwindow/calls/Call.h"

namespace mirvale {

// The name under which the handler of a command writes its error lines.
Text HandlerName(ControlCommand command);

class CAdmission {
public:
    CAdmission(CTelephone& telephone, CPeers& peers, const CCall& call)
        : m_telephone(telephone), m_peers(peers), m_call(call) {}

    // False when the record was refused or dropped. Neither touches a call that the sender has no part in.
    bool Admit(Text sender, const T_CONTROL& record);

private:
    bool AdmitRequest(Text sender, const T_CONTROL& record);
    bool AdmitAnswer(Text sender, const T_CONTROL& record);
    unsigned StandingOf(Text sender, const T_CONTROL& record) const;

    CTelephone& m_telephone;
    CPeers& m_peers;
    const CCall& m_call;
};

}  // namespace mirvale

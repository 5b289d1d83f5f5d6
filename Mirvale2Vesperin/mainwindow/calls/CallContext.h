// What the call families and the teardown work with. CDialogMenu owns all of it.
#pragma once

#include "Mirvale2Vesperin/mainwindow/Peers.h"
#include "Mirvale2Vesperin/mainwindow/PhoneViews.h"
#include "Mirvale2Vesperin/mainwindow/TrayBlink.h"
#include "Mirvale2Vesperin/mainwindow/calls/Call.h"
#include "Mirvale2Vesperin/mainwindow/calls/CallHistory.h"
#include "Mirvale2Vesperin/mainwindow/calls/CallStates.h"
#include "Mirvale2Vesperin/mainwindow/calls/Liveness.h"
#include "Mirvale2Vesperin/mainwindow/calls/Tones.h"
#include "Mirvale2Vesperin/mainwindow/media/MediaFlow.h"

namespace mirvale {

// Whom a call is for is not online.
inline constexpr Text ADDRESSEE_OFFLINE = "宛先がオフラインです。";
// A call's first request could not go out.
inline constexpr Text NO_NETWORK = "ネットワークに接続できませんでした。";

struct CallContext {
    CTelephone& m_telephone;
    CPeers& m_peers;
    CCall& m_call;
    CCallStates& m_states;
    CMediaFlow& m_media;
    CLiveness& m_liveness;
    CCallHistory& m_history;
    CTones& m_tones;
    CTrayBlink& m_tray;
    const Profile& m_me;
    Selection& m_selection;
    const PhoneViews& m_views;
};

}  // namespace mirvale

// What the signalling engine tells its parent, always on the engine's thread. A handler may call anything of the
// engine, and may delete the very connection that it is hearing from.
#pragma once

#include "MirvaleSocket/media/MediaListener.h"
#include "MirvaleSocket/signalling/ControlRecord.h"

namespace mirvale {

class CTelephoneListener : public CMediaListener {
public:
    // A record of any kind, under the message of its command. `sender` is what its first field claims.
    virtual void OnControlRecord(SocketMessage message, const std::string& sender, T_CONTROL record) = 0;

    // WM_TEL_CLOSED: a connection has ended, CloseControl() was called, or `name` has not answered a request. Nothing
    // has been deleted; that is left to this handler.
    virtual void OnClosed(const std::string& name, CloseReason reason) = 0;

    // WM_TEL_CHAT_TIMEOUT and the two volume time-outs, which are no reason to end a call.
    virtual void OnReplyTimeout(SocketMessage message, const std::string& address) = 0;
};

}  // namespace mirvale

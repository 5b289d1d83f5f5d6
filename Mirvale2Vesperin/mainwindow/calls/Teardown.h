// The end of every call and file transfer. Whoever ends one only closes the peer; the report of that comes here, takes
// the peer out of the call and decides what the user is left with. UI thread only.
#pragma once

#include "Mirvale2Vesperin/mainwindow/calls/CallContext.h"

namespace mirvale {

class CFileTransfer;
class CRecordingControl;

class CTeardown : private CallContext {
public:
    CTeardown(const CallContext& context, CFileTransfer& fileTransfer, CRecordingControl& recording)
        : CallContext(context), m_fileTransfer(fileTransfer), m_recording(recording) {}

    // The End button: ends whatever was begun last.
    void HangUp();
    // As the program ends: every peer of every call hears its End at once.
    void HangUpAll();
    void OnClosed(const std::string& name, CloseReason reason);

private:
    // What the peer was to us.
    struct Departure {
        std::optional<CallLeg> leg;
        bool wasPartner = false;
    };

    void EndEach(const std::vector<std::string>& addresses, const std::function<void(Text)>& sendEnd);
    Departure Remove(const std::string& name);
    std::optional<CallLeg> RemoveLeg(CallLegs& legs, Text name, BareSender end);
    void SayGoodbye(Text name, BareSender end = SendBare<&CTelephone::SendControlEndENQ>);
    void DismissStragglers();
    void ReportReason(CloseReason reason, const Departure& departure);
    bool IsAnyoneBeingCalled() const;

    void GoOnWithTheOthers();
    void ShowTheOneWhoStayed();
    void ReturnFromInvitation();
    void ReturnToHeldCall();

    void FinishCall(const std::string& name, const Departure& departure, CloseReason reason);
    void PlayEndSound(CloseReason reason);
    void RecordUnanswered(const CallLeg& leg, CloseReason reason);

    CFileTransfer& m_fileTransfer;
    CRecordingControl& m_recording;
};

}  // namespace mirvale

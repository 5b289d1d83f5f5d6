// Tells the people in the own phone book when this user comes and goes, and files what they tell of themselves.
// UI thread only.
#pragma once

#include "Mirvale2Vesperin/mainwindow/Peers.h"
#include "Mirvale2Vesperin/mainwindow/calls/Call.h"
#include "platform/Clock.h"

namespace mirvale {

class CPresence {
public:
    // `onChanged` is told whenever somebody may have come or gone.
    CPresence(CClock& clock, CTelephone& telephone, CNameService& nameService, CPeers& peers, const CMyPhoneBook& book,
              const CCall& call, const Profile& me, Task onChanged);

    void SendPresence();
    void SendOfflineNotice();

    // The announcement that is repeated while idle.
    void StartTimer();
    void StopTimer() { m_timerPresence.Stop(); }

    void OnTelStatusNotify(Text sender, const T_CONTROL& record);
    void OnTelStatusNotifyAck(Text sender, const T_CONTROL& record);

private:
    void Announce(std::uint8_t state);
    CPeer File(Text sender, CRecordReader& body);

    CTelephone& m_telephone;
    CNameService& m_nameService;
    CPeers& m_peers;
    const CMyPhoneBook& m_myPhoneBook;
    const CCall& m_call;
    const Profile& m_me;
    const Task m_onChanged;
    CTimer m_timerPresence;
};

}  // namespace mirvale

// Logs in to a gateway and stays logged in: the heartbeat, the retry after a loss and the hourly renewal.
// UI thread only.
#pragma once

#include <functional>
#include <optional>

#include "Mirvale2Vesperin/mainwindow/Peers.h"
#include "Mirvale2Vesperin/mainwindow/PhoneViews.h"
#include "Mirvale2Vesperin/mainwindow/Profile.h"
#include "MirvaleCommon/books/Extension.h"
#include "platform/Clock.h"

namespace mirvale {

class CLogin {
public:
    struct Events {
        Task onLoggedIn;  // also after each renewal
        Task onLoggedOut;
        // While it does, a refused login says nothing: the user is typing there, most likely the new password.
        std::function<bool()> isSettingOpen;
    };

    CLogin(CClock& clock, CTelephone& telephone, CNameService& nameService, CPeers& peers, const Profile& me,
           const PhoneViews& views, Events events);

    // With `reset` it logs out first. True when a request went out; the answer completes the login.
    bool Login(bool reset);
    void Logout();
    // Runs `task` at once, or when the login under way has succeeded or failed.
    void WhenSettled(Task task);

    const CExtension& Options() const { return m_extOption; }
    void UpdateCaption();

    void OnTelConnect(const std::string& gateway, const T_CONTROL& record);
    // False when `name` is not the gateway's connection.
    bool OnClosed(const std::string& name, CloseReason reason);

private:
    void ReadLoginAnswer(const T_CONTROL& record);
    void SetLoggedIn(const std::string& gateway);
    void GiveUp();
    void ResetLogin();
    void DropGateway(const std::string& gateway);
    void Settle();
    void OnHeartbeat();
    void ReportRefusal();

    CClock& m_clock;
    CTelephone& m_telephone;
    CNameService& m_nameService;
    CPeers& m_peers;
    const Profile& m_me;
    const PhoneViews& m_views;
    const Events m_events;

    std::string m_strPendingGateway;
    Task m_whenSettled;
    CExtension m_extOption;
    // Of the address and password that the refusal shown last was for; none once a login has succeeded.
    std::optional<std::size_t> m_nRefusalShown;
    CTimer m_timerGatewayHb;
    CTimer m_timerLoginRetry;
    CTimer m_timerRelogin;
};

}  // namespace mirvale

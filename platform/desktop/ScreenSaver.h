// Keeps the desktop's screen saver from starting. It never waits for the desktop, and does nothing on one that has no
// org.freedesktop.ScreenSaver. The desktop forgets the request when the process ends. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QDBusPendingCallWatcher;

namespace mirvale {

class CScreenSaver {
public:
    // The desktop may show both texts to the user.
    CScreenSaver(std::string application, std::string reason);
    ~CScreenSaver();

    // Calls do not nest: the last one counts.
    void Inhibit(bool inhibit);

private:
    void Request();
    void OnAnswer();
    void Release();

    std::string m_strApplication;
    std::string m_strReason;
    bool m_bWanted = false;
    bool m_bAsking = false;
    std::optional<std::uint32_t> m_cookie;
    std::unique_ptr<QDBusPendingCallWatcher> m_request;
};

}  // namespace mirvale

// Trying a password takes a good part of a second, so the control service hands that out and hears back later.
#pragma once

#include "platform/server/PasswordHash.h"
#include "platform/server/Services.h"

namespace mirvale {

struct PasswordCheck {
    ConnectionId connection;
    std::string sourceHost;
    CPasswordHash hash;
    std::string password;
    // Runs on the gateway's thread, and never inside Check().
    std::function<void(bool matches)> onDone;
};

class CPasswordChecker {
public:
    virtual ~CPasswordChecker() = default;

    virtual void Check(PasswordCheck check) = 0;
    // Saves the work where it has not begun; where it has, the answer still comes.
    virtual void Cancel(ConnectionId connection, const std::string& sourceHost) = 0;
};

}  // namespace mirvale

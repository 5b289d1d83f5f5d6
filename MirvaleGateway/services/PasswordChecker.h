// Trying a password takes a good part of a second, so the control service hands that out and hears back later.
#pragma once

#include <chrono>

#include "platform/server/PasswordHash.h"
#include "platform/server/Services.h"

namespace mirvale {

struct PasswordResult {
    bool matches = false;
};

struct PasswordCheck {
    ConnectionId connection;
    std::string sourceHost;
    CPasswordHash hash;
    std::string password;
    // Runs on the gateway's thread, and never inside Check().
    std::function<void(PasswordResult result)> onDone;
    // Where it is given, and the password matched a hash that is stored in an outdated way: the password stored anew,
    // after onDone, so that the login does not wait for it.
    std::function<void(const CPasswordHash& stored)> onStoredAnew;
    // For an account that exists, from an address that has not failed: these go first.
    bool trusted = false;
    // When it was handed over; set by the checker.
    std::chrono::steady_clock::time_point handedOver{};
};

class CPasswordChecker {
public:
    virtual ~CPasswordChecker() = default;

    virtual void Check(PasswordCheck check) = 0;
    // Answers that it does not match, without hashing, after about the time that a check of its lane takes: for a login
    // whose account does not exist, whose refusal must not tell that by its time.
    virtual void Refuse(PasswordCheck check) = 0;
    // Saves the work where it has not begun, and then says so; where it has, the answer still comes.
    virtual bool Cancel(ConnectionId connection, const std::string& sourceHost) = 0;
};

}  // namespace mirvale

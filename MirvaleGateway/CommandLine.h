// What the gateway program was asked to do.
#pragma once

#include "MirvaleGateway/services/ControlService.h"
#include "platform/server/SocketServer.h"

namespace mirvale {

extern const Text USAGE;

struct CommandLine {
    enum class Action { Serve, AddUser, Help };

    Action action = Action::Serve;
    Path accounts;
    Path state;  // empty: what it learns is forgotten when it stops

    SocketAddress listen{std::string(ALL_ADDRESSES), PORT_CONTROL};
    SiteOffer offer;

    std::string userAddress;
    std::string userName;
};

// Throws std::invalid_argument, with a line for the user.
CommandLine ParseCommandLine(std::span<const Text> arguments);

}  // namespace mirvale

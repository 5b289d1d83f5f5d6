// The list of gateways that the login tries: the user's own or the service's, as the settings say. UI thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Files.h"

namespace mirvale {

struct GatewayAddress {
    std::string host;
    int port = 0;
};

// A site has a few gateways; a list of thousands would hold up a login for hours.
inline constexpr std::size_t MAX_GATEWAY_LINES = 32;

// Nothing unless the line is a host, a comma and a port.
std::optional<GatewayAddress> ParseGatewayLine(Text line);

std::vector<GatewayAddress> LoadGateways();

// Only the well-formed lines count, and without any the list stays as it is.
bool ReplaceGatewayList(std::vector<std::string> lines);

// Takes over the list that the site publishes at `url`, if there is one and it differs. A blocking wait.
void DownloadGatewayList(CClock& clock, const std::string& url, const Path& dataFolder);

}  // namespace mirvale

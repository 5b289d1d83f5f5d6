// The datagram port: tells a media socket its public address, and a phone that searches the LAN where the gateway is.
#pragma once

#include "platform/server/Services.h"

namespace mirvale {

// No bytes for a datagram that is neither question.
Bytes AnswerDiscovery(const ReceivedDatagram& datagram, std::uint16_t controlPort);

}  // namespace mirvale

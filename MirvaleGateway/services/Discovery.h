// The datagram port: tells a media socket its public address, and a phone that searches the LAN where the gateway is.
#pragma once

#include <unordered_map>

#include "platform/Clock.h"
#include "platform/server/Services.h"

namespace mirvale {

// No bytes for a datagram that is neither question.
Bytes AnswerDiscovery(const ReceivedDatagram& datagram, std::uint16_t controlPort);

// How often one source address is answered. The source of a datagram can be forged, and every answer is larger than its
// question, so without a bound this port would send twice what anybody sends it to whomever they name.
class CDiscoveryPace {
public:
    // A phone asks three times for each of its sockets: a conference of five sets up 24 at once.
    static constexpr int BURST = 60;
    static constexpr int PER_SECOND = 20;
    // Sources are forgotten once they have paid off, so this bounds only what a flood of forged sources leaves behind.
    static constexpr std::size_t MOST_SOURCES = 65'536;

    bool MayAnswer(const std::string& source, Millis now);

private:
    std::unordered_map<std::string, Millis> m_mapPaidUntil;
    Millis m_nextSweep{};
};

}  // namespace mirvale

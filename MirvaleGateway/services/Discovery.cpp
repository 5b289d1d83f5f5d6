#include "MirvaleGateway/services/Discovery.h"

#include <algorithm>

#include "MirvaleSocket/media/BroadcastClient.h"
#include "MirvaleSocket/media/MediaRecord.h"

namespace mirvale {
namespace {

// A media socket reads only records of its own channel, so each gets its address in that form.
constexpr std::pair<ControlCommand, T_MEDIA_HEAD> ADDRESS_ANSWERS[] = {
    {CMD_UDP_AUDIO_NEGO, {.magic = MAGIC_AUDIO, .command = AUDIO_CMD_ADDR}},
    {CMD_UDP_IMAGE_NEGO, {.magic = MAGIC_IMAGE, .command = IMAGE_CMD_ADDR}},
    {CMD_UDP_CHAT_NEGO, {.magic = MAGIC_CHAT, .command = CHAT_CMD_ADDR}},
};

// Behind the search text and its 0 byte, which the length counts.
constexpr std::size_t SEARCH_PADDING = 4;

bool AllZero(ByteView bytes) {
    return std::ranges::all_of(bytes, [](std::uint8_t byte) { return byte == 0; });
}

// A question exactly as a phone sends it, and nothing else. Every answer is larger than its question, so answering
// whatever comes would let anybody flood a forged source address from this port.
bool IsWellFormed(ByteView datagram, const T_HEADER& header) {
    constexpr std::size_t RESERVED_START = 4;
    constexpr std::size_t RESERVED_SIZE = 10;
    if (header.kind != KIND_ENQ || !AllZero(datagram.subspan(RESERVED_START, RESERVED_SIZE))) return false;
    const ByteView body = datagram.subspan(HEADER_SIZE);
    if (header.magic == MAGIC_CONTROL) return header.length == 0 && body.empty();
    return header.length > 0 && body.size() == header.length + SEARCH_PADDING && body[header.length - 1] == 0 &&
           AllZero(body.subspan(header.length));
}

}  // namespace

Bytes AnswerDiscovery(const ReceivedDatagram& datagram, std::uint16_t controlPort) {
    const std::optional<T_HEADER> header = ReadHeader(datagram.bytes);
    if (!header || !IsWellFormed(datagram.bytes, *header)) return {};

    if (header->magic == MAGIC_BROADCAST && header->command == BROADCAST_CMD_SEARCH) {
        CRecordBuilder found(KIND_ENQ, BROADCAST_CMD_FOUND, MAGIC_BROADCAST);
        return found.String(datagram.localHost).String(std::to_string(controlPort)).Build().value_or(Bytes());
    }
    for (const auto& [question, answer] : ADDRESS_ANSWERS) {
        if (header->magic != MAGIC_CONTROL || header->command != question) continue;
        CByteWriter payload;
        payload.String(datagram.source.host + ',' + std::to_string(datagram.source.port));
        return BuildMediaRecord(answer, payload.View());
    }
    return {};
}

bool CDiscoveryPace::MayAnswer(const std::string& source, Millis now) {
    constexpr Millis UNIT = Millis(1s) / PER_SECOND;
    if (m_mapPaidUntil.size() >= MOST_SOURCES && !m_mapPaidUntil.contains(source)) {
        // At most once a second, so that a flood of forged sources cannot make every datagram cost a sweep.
        if (now < m_nextSweep) return false;
        m_nextSweep = now + 1s;
        std::erase_if(m_mapPaidUntil, [now](const auto& entry) { return entry.second <= now; });
        if (m_mapPaidUntil.size() >= MOST_SOURCES) return false;
    }
    Millis& paidUntil = m_mapPaidUntil[source];
    if (paidUntil - now > (BURST - 1) * UNIT) return false;
    paidUntil = std::max(paidUntil, now) + UNIT;
    return true;
}

}  // namespace mirvale

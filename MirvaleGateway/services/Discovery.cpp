#include "MirvaleGateway/services/Discovery.h"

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

}  // namespace

Bytes AnswerDiscovery(const ReceivedDatagram& datagram, std::uint16_t controlPort) {
    const std::optional<T_HEADER> header = ReadHeader(datagram.bytes);
    if (!header || header->kind != KIND_ENQ) return {};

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

}  // namespace mirvale

#include "MirvaleGateway/services/Discovery.h"

#include "MirvaleSocket/signalling/ControlRecord.h"

namespace mirvale {
namespace {

constexpr std::uint8_t GATEWAY_SEARCH = 1;
constexpr std::uint8_t GATEWAY_FOUND = 2;

// A media socket reads only records of its own channel, so each gets its address in that form.
struct AddressAnswer {
    ControlCommand question;
    std::uint16_t magic;
    std::uint8_t command;
    bool wideLength;  // the header ends with 32 bits of length, not 16
};

constexpr AddressAnswer ADDRESS_ANSWERS[] = {
    {CMD_UDP_AUDIO_NEGO, MAGIC_AUDIO, 2, true},
    {CMD_UDP_IMAGE_NEGO, MAGIC_IMAGE, 3, true},
    {CMD_UDP_CHAT_NEGO, MAGIC_CHAT, 1, false},
};

Bytes AddressRecord(const AddressAnswer& form, const SocketAddress& address) {
    const std::string text = address.host + ',' + std::to_string(address.port);
    const std::size_t length = text.size() + 1;
    CByteWriter lengthField;
    form.wideLength ? lengthField.U32(length) : lengthField.U16(length);

    CByteWriter record;
    record.U16(form.magic).U8(KIND_ENQ).U8(form.command);
    record.Zeros(HEADER_SIZE - record.Size() - lengthField.Size()).Append(lengthField.View());
    return record.String(text).Release();
}

}  // namespace

Bytes AnswerDiscovery(const ReceivedDatagram& datagram, std::uint16_t controlPort) {
    const std::optional<T_HEADER> header = ReadHeader(datagram.bytes);
    if (!header || header->kind != KIND_ENQ) return {};

    if (header->magic == MAGIC_BROADCAST && header->command == GATEWAY_SEARCH) {
        CRecordBuilder found(KIND_ENQ, GATEWAY_FOUND, MAGIC_BROADCAST);
        return found.String(datagram.localHost).String(std::to_string(controlPort)).Build().value_or(Bytes());
    }
    for (const AddressAnswer& form : ADDRESS_ANSWERS) {
        if (header->magic == MAGIC_CONTROL && header->command == form.question) {
            return AddressRecord(form, datagram.source);
        }
    }
    return {};
}

}  // namespace mirvale

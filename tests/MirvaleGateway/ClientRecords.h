// The records with which a test plays a phone.
#pragma once

#include "MirvaleSocket/signalling/ControlRecord.h"
#include "tests/support/PlainSocket.h"

namespace mirvale::test {

// A record whose body is the given strings.
inline Bytes Record(Kind kind, std::uint8_t command, const std::vector<std::string>& strings) {
    return CRecordBuilder(kind, command).Items(strings).Build().value();
}

inline Bytes ConnectRequest(Text gateway, Text address, Text password) {
    CRecordBuilder request(KIND_ENQ, CMD_CONNECT);
    return request.String(address)
        .String(gateway)
        .String(address)
        .String(password)
        .U32(0x20100)
        .U16(34)
        .Build()
        .value();
}

// Empty when the connection has ended.
inline Bytes ReceiveRecord(const CPlainSocket& socket) {
    CByteWriter record;
    const std::optional<T_HEADER> header = ReadHeader(record.Append(socket.Receive(HEADER_SIZE)).View());
    return header ? record.Append(socket.Receive(header->length)).Release() : Bytes();
}

}  // namespace mirvale::test

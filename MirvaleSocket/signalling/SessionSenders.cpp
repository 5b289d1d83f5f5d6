// The senders of login, presence, user search and liveness.
#include "MirvaleSocket/signalling/Telephone.h"

namespace mirvale {

bool CTelephone::SendControlConnectENQ(Text dest, Text user, Text password, std::uint32_t version,
                                       std::uint16_t terminalType, Text via) {
    return !user.empty() &&
           SendTimed(ViaElseDest(dest, via),
                     Request(CMD_CONNECT, dest).String(user).String(password).U32(version).U16(terminalType));
}

bool CTelephone::SendControlConnectACK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_CONNECT, dest));
}

bool CTelephone::SendControlConnectNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_CONNECT, dest));
}

bool CTelephone::SendControlDisConnectENQ(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Request(CMD_DISCONNECT, dest));
}

bool CTelephone::SendControlDisConnectACK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_DISCONNECT, dest));
}

bool CTelephone::SendControlDisConnectNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_DISCONNECT, dest));
}

bool CTelephone::SendControlHB(Text dest) {
    return Send(DestOnly(dest), Request(CMD_HB, dest));
}

bool CTelephone::SendControlChatENQ(Text dest, Text text, Text via) {
    return Send(ViaElseDest(dest, via), Request(CMD_CHAT, dest).String(text));
}

bool CTelephone::SendControlStatusNotify(Text dest, std::uint8_t state, std::uint32_t version,
                                         std::uint16_t terminalType, Text via, std::uint8_t flag) {
    return Send(ViaRequired(dest, via),
                Request(CMD_STATUS_NOTIFY, dest).Byte(state).U16(terminalType).U32(version).Byte(flag));
}

// The answer to a presence notice is a notice of its own, so it ends no pending request.
bool CTelephone::SendControlStatusNotifyACK(Text dest, std::uint32_t version, std::uint16_t terminalType, Text via,
                                            std::uint8_t flag) {
    return Send(ViaRequired(dest, via), Request(CMD_STATUS_NOTIFY_ACK, dest).U16(terminalType).U32(version).Byte(flag));
}

// The search text stands where other records name their destination, and may be empty.
bool CTelephone::SendControlUserSearchENQ(Text searchText, Text via) {
    return SendTimed(DestOnly(via), Request(CMD_USER_SEARCH, searchText));
}

bool CTelephone::SendControlUserSearchACK(Text dest, TextList results, Text via) {
    return Send(DestOnly(via), Ack(CMD_USER_SEARCH, dest).Items(results));
}

bool CTelephone::SendControlUserSearchNAK(Text dest, Text via) {
    return Send(DestOnly(via), Nak(CMD_USER_SEARCH, dest));
}

bool CTelephone::SendControlAliveENQ(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Request(CMD_ALIVE, dest));
}

bool CTelephone::SendControlStatusENQ(Text dest, Text via) {
    return SendTimed(ViaElseDest(dest, via), Request(CMD_STATUS, dest));
}

bool CTelephone::SendControlStatusACK(Text dest, int callState, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_STATUS, dest).I32(callState));
}

bool CTelephone::SendControlStatusNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_STATUS, dest));
}

}  // namespace mirvale

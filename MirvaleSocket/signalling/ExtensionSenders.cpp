// The senders of an extension call. They take no via: the connection is the one named after the partner.
#include "MirvaleSocket/signalling/Telephone.h"

namespace mirvale {

bool CTelephone::SendControlExNegotiationENQ(Text dest, Text name, std::uint32_t version, std::uint16_t terminalType,
                                             Text audioCodec, Text imageCodec, TextList audioCodecs,
                                             TextList secondList) {
    return SendTimed(DestOnly(dest), Request(CMD_EX_NEGOTIATION, dest)
                                         .String(name)
                                         .U32(version)
                                         .U16(terminalType)
                                         .String(audioCodec)
                                         .String(imageCodec)
                                         .List(audioCodecs)
                                         .List(secondList));
}

bool CTelephone::SendControlExNegotiationACK(Text dest, Text name, std::uint32_t version, std::uint16_t terminalType,
                                             Text audioCodec, Text imageCodec) {
    return Send(DestOnly(dest), Ack(CMD_EX_NEGOTIATION, dest)
                                    .String(name)
                                    .U32(version)
                                    .U16(terminalType)
                                    .String(audioCodec)
                                    .String(imageCodec));
}

bool CTelephone::SendControlExNegotiationNAK(Text dest) {
    return Send(DestOnly(dest), Nak(CMD_EX_NEGOTIATION, dest));
}

bool CTelephone::SendControlExSetENQ(Text dest, Text audioCodec, Text imageCodec) {
    return SendTimed(DestOnly(dest), Request(CMD_EX_SET, dest).String(audioCodec).String(imageCodec));
}

bool CTelephone::SendControlExSetACK(Text dest) {
    return Send(DestOnly(dest), Ack(CMD_EX_SET, dest));
}

bool CTelephone::SendControlExSetNAK(Text dest) {
    return Send(DestOnly(dest), Nak(CMD_EX_SET, dest));
}

bool CTelephone::SendControlExCallENQ(Text dest) {
    return SendTimed(DestOnly(dest), Request(CMD_EX_CALL, dest));
}

bool CTelephone::SendControlExCallACK(Text dest) {
    return Send(DestOnly(dest), Ack(CMD_EX_CALL, dest));
}

bool CTelephone::SendControlExCallNAK(Text dest) {
    return Send(DestOnly(dest), Nak(CMD_EX_CALL, dest));
}

bool CTelephone::SendControlExRingENQ(Text dest, Text name) {
    return SendTimed(DestOnly(dest), Request(CMD_EX_RING, dest).String(name));
}

bool CTelephone::SendControlExRingACK(Text dest) {
    return Send(DestOnly(dest), Ack(CMD_EX_RING, dest));
}

bool CTelephone::SendControlExRingNAK(Text dest) {
    return Send(DestOnly(dest), Nak(CMD_EX_RING, dest));
}

bool CTelephone::SendControlExTalkENQ(Text dest, Text audioHost, int audioPort, Text imageHost, int imagePort,
                                      int flag) {
    return SendTimed(
        DestOnly(dest),
        Request(CMD_EX_TALK, dest).String(audioHost).I32(audioPort).String(imageHost).I32(imagePort).I32(flag));
}

bool CTelephone::SendControlExTalkACK(Text dest, Text audioHost, int audioPort, Text imageHost, int imagePort) {
    return Send(DestOnly(dest),
                Ack(CMD_EX_TALK, dest).String(audioHost).I32(audioPort).String(imageHost).I32(imagePort));
}

bool CTelephone::SendControlExTalkNAK(Text dest) {
    return Send(DestOnly(dest), Nak(CMD_EX_TALK, dest));
}

bool CTelephone::SendControlExCancelENQ(Text dest) {
    return Send(DestOnly(dest), Request(CMD_EX_CANCEL, dest));
}

bool CTelephone::SendControlExEndENQ(Text dest) {
    return Send(DestOnly(dest), Request(CMD_EX_END, dest));
}

bool CTelephone::SendControlExEndACK(Text dest) {
    return Send(DestOnly(dest), Ack(CMD_EX_END, dest));
}

bool CTelephone::SendControlExEndNAK(Text dest) {
    return Send(DestOnly(dest), Nak(CMD_EX_END, dest));
}

}  // namespace mirvale

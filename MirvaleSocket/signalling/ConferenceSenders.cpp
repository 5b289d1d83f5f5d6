// The senders of a conference.
#include "MirvaleSocket/signalling/Telephone.h"

namespace mirvale {

bool CTelephone::SendControlMtNegotiationENQ(Text dest, Text name, std::uint16_t mode, std::uint32_t version,
                                             std::uint16_t terminalType, Text audioCodec, Text imageCodec,
                                             TextList audioCodecs, TextList secondList, Text via, TextList thirdList) {
    return SendTimed(ViaElseDest(dest, via), Request(CMD_MT_NEGOTIATION, dest)
                                                 .String(name)
                                                 .U16(mode)
                                                 .U32(version)
                                                 .U16(terminalType)
                                                 .String(audioCodec)
                                                 .String(imageCodec)
                                                 .List(audioCodecs)
                                                 .List(secondList)
                                                 .List(thirdList));
}

bool CTelephone::SendControlMtNegotiationACK(Text dest, Text name, std::uint32_t version, std::uint16_t terminalType,
                                             Text audioCodec, Text imageCodec, Text via, TextList list) {
    return Send(ViaElseDest(dest, via), Ack(CMD_MT_NEGOTIATION, dest)
                                            .String(name)
                                            .U32(version)
                                            .U16(terminalType)
                                            .String(audioCodec)
                                            .String(imageCodec)
                                            .List(list));
}

bool CTelephone::SendControlMtNegotiationNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_MT_NEGOTIATION, dest));
}

bool CTelephone::SendControlMtSetENQ(Text dest, Text audioCodec, Text imageCodec, Text via) {
    return SendTimed(ViaElseDest(dest, via), Request(CMD_MT_SET, dest).String(audioCodec).String(imageCodec));
}

bool CTelephone::SendControlMtSetACK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_MT_SET, dest));
}

bool CTelephone::SendControlMtSetNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_MT_SET, dest));
}

bool CTelephone::SendControlMtCallENQ(Text dest, Text via) {
    return SendTimed(ViaElseDest(dest, via), Request(CMD_MT_CALL, dest));
}

bool CTelephone::SendControlMtCallACK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_MT_CALL, dest));
}

bool CTelephone::SendControlMtCallNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_MT_CALL, dest));
}

bool CTelephone::SendControlMtRingENQ(Text dest, Text name, TextList parties, Text via) {
    return SendTimed(ViaElseDest(dest, via), Request(CMD_MT_RING, dest).String(name).List(parties));
}

bool CTelephone::SendControlMtRingACK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_MT_RING, dest));
}

bool CTelephone::SendControlMtRingNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_MT_RING, dest));
}

bool CTelephone::SendControlMtTalkENQ(Text dest, Text audioHost, int audioPort, Text imageHost, int imagePort, int flag,
                                      Text via) {
    return SendTimed(
        ViaElseDest(dest, via),
        Request(CMD_MT_TALK, dest).String(audioHost).I32(audioPort).String(imageHost).I32(imagePort).I32(flag));
}

bool CTelephone::SendControlMtTalkACK(Text dest, Text audioHost, int audioPort, Text imageHost, int imagePort,
                                      Text via) {
    return Send(ViaElseDest(dest, via),
                Ack(CMD_MT_TALK, dest).String(audioHost).I32(audioPort).String(imageHost).I32(imagePort));
}

bool CTelephone::SendControlMtTalkNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_MT_TALK, dest));
}

bool CTelephone::SendControlMtWaitENQ(Text dest, Text via) {
    return SendTimed(ViaElseDest(dest, via), Request(CMD_MT_WAIT, dest));
}

bool CTelephone::SendControlMtWaitACK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_MT_WAIT, dest));
}

bool CTelephone::SendControlMtWaitNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_MT_WAIT, dest));
}

bool CTelephone::SendControlMtEndENQ(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Request(CMD_MT_END, dest));
}

bool CTelephone::SendControlMtEndACK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_MT_END, dest));
}

bool CTelephone::SendControlMtEndNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_MT_END, dest));
}

bool CTelephone::SendControlMtChangeENQ(Text dest, Text text, Text via) {
    return SendTimed(ViaElseDest(dest, via), Request(CMD_MT_CHANGE, dest).String(text));
}

bool CTelephone::SendControlMtChangeACK(Text /*dest*/, Text /*via*/) {
    return true;
}

bool CTelephone::SendControlMtChangeNAK(Text /*dest*/, Text /*via*/) {
    return true;
}

bool CTelephone::SendControlMtRecEndENQ(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Request(CMD_MT_REC_END, dest));
}

bool CTelephone::SendControlMtRecEndACK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_MT_REC_END, dest));
}

bool CTelephone::SendControlMtRecEndNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_MT_REC_END, dest));
}

bool CTelephone::SendControlMtRecNgENQ(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Request(CMD_MT_REC_NG, dest));
}

}  // namespace mirvale

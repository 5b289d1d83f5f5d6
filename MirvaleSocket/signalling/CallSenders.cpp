// The senders of a call between two users, with its recording notices and the file transfer.
#include <algorithm>

#include "MirvaleSocket/signalling/Telephone.h"

namespace mirvale {

bool CTelephone::SendControlNegotiationENQ(Text dest, Text name, Text altAddress, Text altName, std::uint32_t version,
                                           std::uint16_t terminalType, Text audioCodec, Text imageCodec,
                                           TextList audioCodecs, TextList secondList, Text via, int recordPermit,
                                           TextList thirdList) {
    return SendTimed(ViaElseDest(dest, via), Request(CMD_NEGOTIATION, dest)
                                                 .RecordPermit(recordPermit)
                                                 .String(name)
                                                 .U32(version)
                                                 .U16(terminalType)
                                                 .String(audioCodec)
                                                 .String(imageCodec)
                                                 .List(audioCodecs)
                                                 .List(secondList)
                                                 .String(altAddress)
                                                 .String(altName)
                                                 .List(thirdList));
}

bool CTelephone::SendControlNegotiationACK(Text dest, Text name, Text altAddress, Text altName, std::uint32_t version,
                                           std::uint16_t terminalType, Text audioCodec, Text imageCodec, Text via,
                                           int recordPermit, TextList list) {
    return Send(ViaElseDest(dest, via), Ack(CMD_NEGOTIATION, dest)
                                            .RecordPermit(recordPermit)
                                            .String(name)
                                            .U32(version)
                                            .U16(terminalType)
                                            .String(audioCodec)
                                            .String(imageCodec)
                                            .String(altAddress)
                                            .String(altName)
                                            .List(list));
}

bool CTelephone::SendControlNegotiationNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_NEGOTIATION, dest));
}

bool CTelephone::SendControlSetENQ(Text dest, Text audioCodec, Text imageCodec, Text via) {
    return SendTimed(ViaElseDest(dest, via), Request(CMD_SET, dest).String(audioCodec).String(imageCodec));
}

bool CTelephone::SendControlSetACK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_SET, dest));
}

bool CTelephone::SendControlSetNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_SET, dest));
}

bool CTelephone::SendControlCallENQ(Text dest, Text via) {
    return SendTimed(ViaElseDest(dest, via), Request(CMD_CALL, dest));
}

bool CTelephone::SendControlCallACK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_CALL, dest));
}

bool CTelephone::SendControlCallNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_CALL, dest));
}

bool CTelephone::SendControlRingENQ(Text dest, Text name, Text via, std::uint8_t flag) {
    return SendTimed(ViaElseDest(dest, via), Request(CMD_RING, dest).String(name).Byte(flag));
}

bool CTelephone::SendControlRingACK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_RING, dest));
}

bool CTelephone::SendControlRingNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_RING, dest));
}

bool CTelephone::SendControlTalkENQ(Text dest, Text audioHost, int audioPort, Text imageHost, int imagePort, int flag,
                                    Text via) {
    return SendTimed(
        ViaElseDest(dest, via),
        Request(CMD_TALK, dest).String(audioHost).I32(audioPort).String(imageHost).I32(imagePort).I32(flag));
}

bool CTelephone::SendControlTalkACK(Text dest, Text audioHost, int audioPort, Text imageHost, int imagePort, Text via) {
    return Send(ViaElseDest(dest, via),
                Ack(CMD_TALK, dest).String(audioHost).I32(audioPort).String(imageHost).I32(imagePort));
}

bool CTelephone::SendControlTalkNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_TALK, dest));
}

bool CTelephone::SendControlWaitENQ(Text dest, Text via) {
    return SendTimed(ViaElseDest(dest, via), Request(CMD_WAIT, dest));
}

bool CTelephone::SendControlWaitACK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_WAIT, dest));
}

bool CTelephone::SendControlWaitNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_WAIT, dest));
}

bool CTelephone::SendControlTransENQ(Text dest, Text target, Text selectionGroup, Text selectionName, Text via) {
    return SendTimed(ViaElseDest(dest, via),
                     Request(CMD_TRANS, dest).U32(1).String(target).String(selectionGroup).String(selectionName));
}

bool CTelephone::SendControlTransENQ(Text dest, TextList targets, Text selectionGroup, Text selectionName, Text via) {
    return SendTimed(ViaElseDest(dest, via),
                     Request(CMD_TRANS, dest).List(targets).String(selectionGroup).String(selectionName));
}

bool CTelephone::SendControlTransACK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_TRANS, dest));
}

bool CTelephone::SendControlTransNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_TRANS, dest));
}

bool CTelephone::SendControlCancelENQ(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Request(CMD_CANCEL, dest));
}

bool CTelephone::SendControlEndENQ(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Request(CMD_END, dest));
}

bool CTelephone::SendControlEndACK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_END, dest));
}

bool CTelephone::SendControlEndNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_END, dest));
}

bool CTelephone::SendControlAlarmACK(Text dest, Text name, std::uint32_t version, std::uint16_t terminalType,
                                     Text audioCodec, Text imageCodec, Text via) {
    return Send(ViaElseDest(dest, via),
                Ack(CMD_ALARM, dest).String(name).U32(version).U16(terminalType).String(audioCodec).String(imageCodec));
}

bool CTelephone::SendControlAlarmNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_ALARM, dest));
}

bool CTelephone::SendControlAlarmTalkACK(Text dest, Text audioHost, int audioPort, Text imageHost, int imagePort,
                                         Text via) {
    return Send(ViaElseDest(dest, via),
                Ack(CMD_ALARM_TALK, dest).String(audioHost).I32(audioPort).String(imageHost).I32(imagePort));
}

bool CTelephone::SendControlAlarmTalkNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_ALARM_TALK, dest));
}

bool CTelephone::SendControlRecordingNegoENQ(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Request(CMD_RECORDING_NEGO, dest));
}

bool CTelephone::SendControlRecordingNegoACK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_RECORDING_NEGO, dest));
}

bool CTelephone::SendControlRecordingNegoNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_RECORDING_NEGO, dest));
}

bool CTelephone::SendControlRecordingStartENQ(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Request(CMD_RECORDING_START, dest));
}

bool CTelephone::SendControlRecordingEndENQ(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Request(CMD_RECORDING_END, dest));
}

bool CTelephone::SendControlFileTransENQ(Text dest, Text name, Text fileName, std::uint32_t size, Text via) {
    return Send(ViaElseDest(dest, via), Request(CMD_FILE_TRANS, dest).String(name).String(fileName).U32(size));
}

bool CTelephone::SendControlFileTransACK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_FILE_TRANS, dest));
}

bool CTelephone::SendControlFileTransNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_FILE_TRANS, dest));
}

bool CTelephone::SendControlFileTransDataENQ(Text dest, Text fileName, ByteView data, std::uint32_t& sequence,
                                             Text via) {
    if (dest.empty()) return false;
    sequence = std::max(sequence, 1U);
    return SendTimed(ViaElseDest(dest, via),
                     Request(CMD_FILE_TRANS_DATA, dest).U32(sequence++).String(fileName).RawBytes(data));
}

bool CTelephone::SendControlFileTransDataACK(Text dest, std::uint32_t sequence, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_FILE_TRANS_DATA, dest).U32(sequence));
}

bool CTelephone::SendControlFileTransDataNAK(Text dest, std::uint32_t sequence, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_FILE_TRANS_DATA, dest).U32(sequence));
}

bool CTelephone::SendControlFileTransEndENQ(Text dest, int result, Text via) {
    return Send(ViaElseDest(dest, via), Request(CMD_FILE_TRANS_END, dest).I32(result));
}

bool CTelephone::SendControlFileTransEndACK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_FILE_TRANS_END, dest));
}

bool CTelephone::SendControlFileTransEndNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_FILE_TRANS_END, dest));
}

}  // namespace mirvale

// The senders of the care terminals and of their remote administration. The phone itself uses none of them.
#include "MirvaleSocket/signalling/Telephone.h"

namespace mirvale {

bool CTelephone::SendControlMimamoriLoginENQ(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Request(CMD_MIMAMORI_LOGIN, dest));
}

bool CTelephone::SendControlMimamoriLoginACK(Text dest, Text text1, Text text2, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_MIMAMORI_LOGIN, dest).String(MyAddress()).String(text1).String(text2));
}

bool CTelephone::SendControlMimamoriLoginNAK(Text dest, std::uint32_t code, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_MIMAMORI_LOGIN, dest).U32(code));
}

bool CTelephone::SendControlMimamoriTalkENQ(Text dest, Text text1, int value1, Text text2, int value2, int value3,
                                            Text via) {
    return SendTimed(ViaElseDest(dest, via),
                     Request(CMD_MIMAMORI_TALK, dest).String(text1).I32(value1).String(text2).I32(value2).I32(value3));
}

bool CTelephone::SendControlMimamoriTalkACK(Text dest, Text text1, int value1, Text text2, int value2, Text via) {
    return Send(ViaElseDest(dest, via),
                Ack(CMD_MIMAMORI_TALK, dest).String(text1).I32(value1).String(text2).I32(value2));
}

bool CTelephone::SendControlMimamoriTalkNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_MIMAMORI_TALK, dest));
}

bool CTelephone::SendControlMimamoriCancelENQ(Text dest, Text via) {
    return SendTimed(ViaElseDest(dest, via), Request(CMD_MIMAMORI_CANCEL, dest));
}

bool CTelephone::SendControlMimamoriCancelACK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_MIMAMORI_CANCEL, dest));
}

bool CTelephone::SendControlMimamoriCancelNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_MIMAMORI_CANCEL, dest));
}

bool CTelephone::SendControlCameraChangeENQ(Text dest, std::uint32_t camera, Text via) {
    return SendTimed(ViaElseDest(dest, via), Request(CMD_CAMERA_CHANGE, dest).U32(camera));
}

bool CTelephone::SendControlCameraChangeACK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_CAMERA_CHANGE, dest));
}

bool CTelephone::SendControlCameraChangeNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_CAMERA_CHANGE, dest));
}

bool CTelephone::SendControlRemoteGetENQ(Text dest, Text text, Text via) {
    return SendTimed(ViaElseDest(dest, via), Request(CMD_REMOTE_GET, dest).String(text));
}

bool CTelephone::SendControlRemoteGetACK(Text dest, Text text1, Text text2, TextList list, Text via) {
    return Send(
        ViaElseDest(dest, via),
        Ack(CMD_REMOTE_GET, dest).String(text1).String(text2).U16(static_cast<std::uint16_t>(list.size())).Items(list));
}

bool CTelephone::SendControlRemoteGetNAK(Text dest, Text text, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_REMOTE_GET, dest).String(text));
}

bool CTelephone::SendControlRemoteSetENQ(Text dest, Text text1, Text text2, Text via) {
    return SendTimed(ViaElseDest(dest, via), Request(CMD_REMOTE_SET, dest).String(text1).String(text2));
}

bool CTelephone::SendControlRemoteSetACK(Text dest, Text text, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_REMOTE_SET, dest).String(text));
}

bool CTelephone::SendControlRemoteSetNAK(Text dest, Text text, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_REMOTE_SET, dest).String(text));
}

bool CTelephone::SendControlRemoteVolGetENQ(Text dest, Text text, Text via) {
    return SendTimed(ViaElseDest(dest, via), Request(CMD_REMOTE_VOL_GET, dest).String(text));
}

bool CTelephone::SendControlRemoteVolGetACK(Text dest, Text text, std::uint32_t value1, std::uint32_t value2,
                                            std::uint32_t value3, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_REMOTE_VOL_GET, dest).String(text).U32(value1).U32(value2).U32(value3));
}

bool CTelephone::SendControlRemoteVolGetNAK(Text dest, Text text, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_REMOTE_VOL_GET, dest).String(text));
}

bool CTelephone::SendControlRemoteVolSetENQ(Text dest, Text text, std::uint32_t volume, Text via) {
    return SendTimed(ViaElseDest(dest, via), Request(CMD_REMOTE_VOL_SET, dest).String(text).U32(volume));
}

bool CTelephone::SendControlRemoteVolSetACK(Text dest, Text text, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_REMOTE_VOL_SET, dest).String(text));
}

bool CTelephone::SendControlRemoteVolSetNAK(Text dest, Text text, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_REMOTE_VOL_SET, dest).String(text));
}

bool CTelephone::SendControlManageLoginENQ(Text dest, Text text, Text via) {
    return !text.empty() && SendTimed(ViaElseDest(dest, via), Request(CMD_MANAGE_LOGIN, dest).String(text));
}

bool CTelephone::SendControlGetGeneralENQ(Text dest, Text via) {
    return SendTimed(ViaElseDest(dest, via), Request(CMD_GET_GENERAL, dest));
}

bool CTelephone::SendControlSetGeneralENQ(Text dest, ByteView data, Text via) {
    return SendTimed(ViaElseDest(dest, via), Request(CMD_SET_GENERAL, dest).FinalBlob(data));
}

bool CTelephone::SendControlGetPhoneBookENQ(Text dest, Text via) {
    return SendTimed(ViaElseDest(dest, via), Request(CMD_GET_PHONE_BOOK, dest));
}

bool CTelephone::SendControlSetPhoneBookENQ(Text dest, ByteView data, Text via) {
    return SendTimed(ViaElseDest(dest, via), Request(CMD_SET_PHONE_BOOK, dest).FinalBlob(data));
}

bool CTelephone::SendControlGetMailParaENQ(Text dest, Text via) {
    return SendTimed(ViaElseDest(dest, via), Request(CMD_GET_MAIL_PARA, dest));
}

bool CTelephone::SendControlSetMailParaENQ(Text dest, ByteView data, Text via) {
    return SendTimed(ViaElseDest(dest, via), Request(CMD_SET_MAIL_PARA, dest).FinalBlob(data));
}

bool CTelephone::SendControlSendMailTestENQ(Text dest, Text via) {
    return SendTimed(ViaElseDest(dest, via), Request(CMD_SEND_MAIL_TEST, dest));
}

bool CTelephone::SendControlGetTimerENQ(Text dest, Text via) {
    return SendTimed(ViaElseDest(dest, via), Request(CMD_GET_TIMER, dest));
}

bool CTelephone::SendControlSetTimerENQ(Text dest, ByteView data, Text via) {
    return SendTimed(ViaElseDest(dest, via), Request(CMD_SET_TIMER, dest).FinalBlob(data));
}

bool CTelephone::SendControlOccurreTimerInfoACK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_OCCURRE_TIMER_INFO, dest));
}

bool CTelephone::SendControlOccurreTimerInfoNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_OCCURRE_TIMER_INFO, dest));
}

bool CTelephone::SendControlClearTimerInfoENQ(Text dest, ByteView data, Text via) {
    return Send(ViaElseDest(dest, via), Request(CMD_CLEAR_TIMER_INFO, dest).FinalBlob(data));
}

bool CTelephone::SendControlHHUpdateACK(Text dest, Text text, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_HH_UPDATE, dest).String(text));
}

bool CTelephone::SendControlHHUpdateNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_HH_UPDATE, dest));
}

bool CTelephone::SendControlHHDownloadACK(Text dest, ByteView data, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_HH_DOWNLOAD, dest).FinalBlob(data));
}

bool CTelephone::SendControlHHDownloadNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_HH_DOWNLOAD, dest));
}

bool CTelephone::SendControlHHStartACK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_HH_START, dest));
}

bool CTelephone::SendControlHHStartNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_HH_START, dest));
}

bool CTelephone::SendControlHHEndACK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_HH_END, dest));
}

bool CTelephone::SendControlHHEndNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_HH_END, dest));
}

bool CTelephone::SendControlHHLoginACK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_HH_LOGIN, dest));
}

bool CTelephone::SendControlHHLoginNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_HH_LOGIN, dest));
}

bool CTelephone::SendControlOccurreGoingoutInfoACK(Text dest, Text text, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_OCCURRE_GOINGOUT_INFO, dest).String(text));
}

bool CTelephone::SendControlOccurreComehomeInfoACK(Text dest, Text text, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_OCCURRE_COMEHOME_INFO, dest).String(text));
}

}  // namespace mirvale

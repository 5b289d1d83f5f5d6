// The senders that set up and steer the sound, picture and chat channels.
#include "MirvaleSocket/media/AudioClient.h"
#include "MirvaleSocket/media/ChatClient.h"
#include "MirvaleSocket/media/ImageClient.h"
#include "MirvaleSocket/signalling/ControlClient.h"
#include "MirvaleSocket/signalling/Telephone.h"

namespace mirvale {

bool CTelephone::SendUDPAudioAddrENQ(Text dest, Text host, int port, Text codec, Text via) {
    CAudioClient* socket = GetAudioClient(dest);
    if (!socket) return false;
    socket->m_strGlobalAddress = m_strGlobalAddress = host;
    CRecordBuilder notice = Request(CMD_UDP_AUDIO_ADDR, dest).String(host).I32(port).String(codec);
    return Send(ViaRequired(dest, via), notice.String(socket->m_strLocalAddress).I32(socket->m_nLocalPort));
}

bool CTelephone::SendUDPAudioInitENQ(Text dest, Text via) {
    return Send(ViaRequired(dest, via), Request(CMD_UDP_AUDIO_INIT, dest));
}

bool CTelephone::SendAudioGetVolumeENQ(Text dest, Text via) {
    return SendTimed(ViaRequired(dest, via), Request(CMD_AUDIO_GET_VOLUME, dest));
}

bool CTelephone::SendAudioSetVolumeENQ(Text dest, std::uint8_t first, std::uint8_t second, Text via) {
    return SendTimed(ViaRequired(dest, via), Request(CMD_AUDIO_SET_VOLUME, dest).Byte(first).Byte(second));
}

bool CTelephone::SendUDPImageAddrENQ(Text dest, Text host, int port, Text codec, Text via) {
    CImageClient* socket = GetImageClient(dest);
    if (!socket) return false;
    socket->m_strGlobalAddress = host;
    CRecordBuilder notice = Request(CMD_UDP_IMAGE_ADDR, dest).String(host).I32(port).String(codec);
    return Send(ViaRequired(dest, via), notice.String(socket->m_strLocalAddress).I32(socket->m_nLocalPort));
}

bool CTelephone::SendUDPImageInitENQ(Text dest, int width, int height, Text via) {
    return Send(ViaRequired(dest, via), Request(CMD_UDP_IMAGE_INIT, dest).I32(width).I32(height));
}

bool CTelephone::SendImageModeENQ(Text dest, std::uint8_t mode, Text via) {
    return Send(ViaElseDest(dest, via), Request(CMD_IMAGE_MODE, dest).Byte(mode));
}

bool CTelephone::SendImageModeACK(Text dest, std::uint8_t mode, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_IMAGE_MODE, dest).Byte(mode));
}

bool CTelephone::SendImageModeNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_IMAGE_MODE, dest));
}

bool CTelephone::SendUDPChatAddrENQ(Text dest, Text host, int port, Text via) {
    CChatClient* socket = GetChatClient(dest);
    if (!socket) return false;
    socket->m_strGlobalAddress = m_strGlobalAddress = host;
    CRecordBuilder notice = Request(CMD_UDP_CHAT_ADDR, dest).String(host).I32(port);
    return SendTimed(ViaRequired(dest, via), notice.String(socket->m_strLocalAddress).I32(socket->m_nLocalPort));
}

bool CTelephone::SendUDPChatAddrACK(Text dest, Text via) {
    return Send(ViaRequired(dest, via), Ack(CMD_UDP_CHAT_ADDR, dest));
}

bool CTelephone::SendUDPChatAddrNAK(Text dest, Text via) {
    return Send(ViaRequired(dest, via), Nak(CMD_UDP_CHAT_ADDR, dest));
}

// Alone among the timed requests it takes the place of one that is pending: the chat window waits for its outcome.
bool CTelephone::SendUDPChatControlENQ(Text dest, Text text, Text via) {
    if (dest.empty() || !FitsChat(text, "SendUDPChatControlENQ()") || !CreateUDPChatClient(dest, false)) return false;
    CChatClient& socket = *GetChatClient(dest);
    const Route route = ViaElseDest(dest, via);
    if (m_strChatVia != route.connection) m_strChatVia = via;

    const SendResult result = Transmit(route, Request(CMD_UDP_CHAT_CONTROL, dest).U32(socket.m_bNegoEnd ? 1 : 0));
    if (result == SendResult::Sent) {
        socket.m_strPendingText = text;
        GetControlClient(route.connection)->Watch({std::string(dest), CMD_UDP_CHAT_CONTROL});
    }
    return result != SendResult::Failed;
}

bool CTelephone::SendUDPChatControlACK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_UDP_CHAT_CONTROL, dest));
}

bool CTelephone::SendUDPChatControlNAK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Nak(CMD_UDP_CHAT_CONTROL, dest));
}

bool CTelephone::SendUDPChatControlDataACK(Text dest, Text via) {
    return Send(ViaElseDest(dest, via), Ack(CMD_UDP_CHAT_CONTROL_DATA, dest));
}

}  // namespace mirvale

// What the sound, picture, chat and gateway-search sockets tell the engine's parent, always on the engine's thread.
// `peer` is the name of the socket, not what a record claims. A handler may call anything of the engine, and may delete
// the very socket that it is hearing from. Records that do not parse never get here.
#pragma once

#include "MirvaleSocket/media/BroadcastClient.h"
#include "MirvaleSocket/media/MediaRecord.h"

namespace mirvale {

class CMediaListener {
public:
    virtual ~CMediaListener() = default;

    // WM_TEL_AUDIO_ADDR, WM_TEL_IMAGE_ADDR, WM_TEL_CHAT_ADDR: the gateway's answer to a Nego datagram.
    virtual void OnAudioAddr(const std::string& /*peer*/, const AddressAnswer& /*own*/) {}
    virtual void OnImageAddr(const std::string& /*peer*/, const AddressAnswer& /*own*/) {}
    virtual void OnChatAddr(const std::string& /*peer*/, const AddressAnswer& /*own*/) {}

    // WM_TEL_AUDIO_INIT, WM_TEL_IMAGE_INIT: a start record of any kind on a TCP channel.
    virtual void OnTCPAudioInit(const std::string& /*peer*/, Kind /*kind*/, const ChannelStart& /*start*/) {}
    virtual void OnTCPImageInit(const std::string& /*peer*/, Kind /*kind*/, const ChannelStart& /*start*/) {}

    // WM_TEL_AUDIO_DATA, WM_TEL_IMAGE_FRAME: decoded media of a peer that has no thread for them.
    virtual void OnAudioData(const std::string& /*peer*/, const T_AUDIO& /*record*/) {}
    virtual void OnImageFrame(const std::string& /*peer*/, const T_IMAGE& /*record*/) {}
    // WM_TEL_IMAGE_CODE_02, unread.
    virtual void OnImageCode02(const std::string& /*peer*/, const T_IMAGE& /*record*/) {}

    // WM_TEL_CHAT_TEXT: a whole text, which the handler is to acknowledge.
    virtual void OnChatText(const std::string& /*peer*/, const std::string& /*text*/) {}

    // WM_TEL_GATEWAY_SEARCH, WM_TEL_GATEWAY_FOUND, WM_TEL_GATEWAY_SEARCH_TIMEOUT; `name` is the text searched with.
    virtual void OnGatewaySearch(const std::string& /*name*/, const T_BROADCAST& /*record*/) {}
    virtual void OnGatewayFound(const std::string& /*name*/, const T_BROADCAST& /*record*/) {}
    virtual void OnGatewaySearchTimeout(const std::string& /*name*/) {}
};

}  // namespace mirvale

// One partner's chat socket, and the text that waits for that partner's acknowledgement. UI thread only.
#pragma once

#include "MirvaleSocket/media/ChatFragments.h"
#include "MirvaleSocket/media/MediaSocket.h"

namespace mirvale {

class CChatClient final : public CMediaSocket {
public:
    static constexpr Medium MEDIUM{.className = "CChatClient",
                                   .title = "Chat",
                                   .magic = MAGIC_CHAT,
                                   .maxRecordSize = 5120,
                                   .negoCommand = CMD_UDP_CHAT_NEGO,
                                   .addressCommand = CHAT_CMD_ADDR};

    // WM_CHAT_RECEIVE: an address answer or a whole text.
    using Owner = std::function<void(std::string peer, T_CONTROL record)>;

    CChatClient(CClock& clock, Owner owner) : CMediaSocket(MEDIUM, clock), m_owner(std::move(owner)) {}

    bool SendDummy() override;

    static constexpr int OFF = -1;
    int m_nResendCountdown = OFF;  // seconds
    int m_nRetry = 0;              // negative while it is to be carried into a rebuilt socket
    std::string m_strPendingText;

private:
    void OnRecord(const T_MEDIA_HEAD& header, ByteView payload) override;
    void OnGarbage() override { m_assembler.Reset(); }

    Owner m_owner;
    CChatAssembler m_assembler;
};

}  // namespace mirvale

#include "MirvaleSocket/media/ChatClient.h"

namespace mirvale {

bool CChatClient::SendDummy() {
    return Send(BuildMediaRecord({.magic = MAGIC_CHAT, .command = CHAT_CMD_KEEPALIVE}));
}

void CChatClient::OnRecord(const T_MEDIA_HEAD& header, ByteView payload) {
    // A keep-alive has done its work by arriving.
    if (header.command != CHAT_CMD_ADDR && header.command != CHAT_CMD_TEXT) return;

    std::optional<Bytes> whole;
    if (header.index == 0) {
        m_assembler.Reset();
        whole.emplace(payload.begin(), payload.end());
    } else if (CChatAssembler::IsPossible(header)) {
        whole = m_assembler.Add(header, payload);
    } else {
        LogReceiveError("Fragment Error.");
    }
    if (!whole) return;
    if (IsChatTextTooLong(*whole)) return LogReceiveError("Length Error.");

    m_nResendCountdown = OFF;
    const T_HEADER handed{.magic = MAGIC_CHAT,
                          .kind = header.kind,
                          .command = header.command,
                          .length = static_cast<std::uint16_t>(whole->size())};
    // Through a copy, because the owner may destroy this socket.
    Owner{m_owner}(m_strName, {handed, std::move(*whole)});
}

}  // namespace mirvale

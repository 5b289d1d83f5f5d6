#include "MirvaleSocket/media/ChatFragments.h"

#include <algorithm>

namespace mirvale {

std::vector<Bytes> BuildChatFragments(Text sender, Text destination, Text text) {
    // The cut may fall inside a character: the receiver joins the bytes before it reads them.
    const std::string encoded = ToCp932(text);
    const auto count = static_cast<std::uint16_t>((encoded.size() + CHAT_PIECE_SIZE - 1) / CHAT_PIECE_SIZE);
    std::vector<Bytes> records;
    for (std::uint16_t index = 1; index <= count; ++index) {
        CByteWriter payload;
        if (index == 1) payload.String(sender).String(destination);
        payload.Append(AsBytes(Text(encoded).substr((index - 1) * CHAT_PIECE_SIZE, CHAT_PIECE_SIZE)));
        if (index == count) payload.U8(0);
        records.push_back(BuildMediaRecord(
            {.magic = MAGIC_CHAT, .command = CHAT_CMD_TEXT, .count = count, .index = index}, payload.View()));
    }
    return records;
}

bool IsChatTextTooLong(ByteView payload) {
    CByteReader body(payload);
    body.String();
    body.String();
    return body.Remaining() > MAX_CHAT_TEXT_SIZE + 1;
}

bool CChatAssembler::IsPossible(const T_MEDIA_HEAD& fragment) {
    return fragment.index >= 1 && fragment.index <= fragment.count;
}

std::optional<Bytes> CChatAssembler::Add(const T_MEDIA_HEAD& fragment, ByteView payload) {
    const bool sameCount = fragment.count == m_nCount;
    if (fragment.index == 1) {
        Reset();
        m_nCount = fragment.count;
    } else if (sameCount && fragment.index <= m_pieces.size() &&
               std::ranges::equal(m_pieces[fragment.index - 1], payload)) {
        return std::nullopt;  // The network has doubled it.
    } else if (!sameCount || fragment.index != m_pieces.size() + 1) {
        Reset();
        return std::nullopt;
    }

    m_pieces.emplace_back(payload.begin(), payload.end());
    if (m_pieces.size() < m_nCount) return std::nullopt;
    CByteWriter joined;
    for (const Bytes& piece : m_pieces) joined.Append(piece);
    Reset();
    return joined.Release();
}

void CChatAssembler::Reset() {
    m_nCount = 0;
    m_pieces.clear();
}

}  // namespace mirvale

// A chat text cut into fragments for the way, and put together again. Each object is used by one thread.
#pragma once

#include "MirvaleSocket/media/MediaRecord.h"

namespace mirvale {

inline constexpr std::size_t CHAT_PIECE_SIZE = 512;
// In code page 932: the 4,096 characters that the chat window takes, all of them full-width.
inline constexpr std::size_t MAX_CHAT_TEXT_SIZE = 8192;

// The records of a text of at most MAX_CHAT_TEXT_SIZE bytes; none for an empty one.
std::vector<Bytes> BuildChatFragments(Text sender, Text destination, Text text);

// Whether a whole payload (two addresses and the text) holds more text than a chat window can have sent.
bool IsChatTextTooLong(ByteView payload);

// Nothing in a fragment says which text it is from, so only an unbroken run from the first to the last is trusted.
// After anything else the text is given up, and its sender, who hears no acknowledgement, sends it again.
class CChatAssembler {
public:
    // Whether a fragment's index and count are those of some text. Add() takes no other.
    static bool IsPossible(const T_MEDIA_HEAD& fragment);

    // The joined payloads, when this fragment completes them.
    std::optional<Bytes> Add(const T_MEDIA_HEAD& fragment, ByteView payload);
    void Reset();

private:
    std::size_t m_nCount = 0;
    std::vector<Bytes> m_pieces;
};

}  // namespace mirvale

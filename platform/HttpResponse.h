// Reads one HTTP/1.x response from the pieces in which it arrives, and knows whether the whole of it came.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Text.h"

namespace mirvale {

class CHttpResponse {
public:
    // Returns what `piece` adds to the body.
    std::string Feed(std::string_view piece);
    // The server has closed the connection, which is how a body without an announced length ends.
    void OnClosed();

    bool IsComplete() const { return m_state == State::Complete; }
    // Malformed or cut off.
    bool IsBroken() const { return m_state == State::Broken; }

    // 0 until the header is complete.
    int Status() const { return m_bHeaderRead ? m_nStatus : 0; }
    const std::string& Location() const { return m_strLocation; }

private:
    enum class State { StatusLine, Header, Body, BodyToClose, ChunkSize, Chunk, ChunkEnd, Complete, Broken };

    State AfterLine(Text line);
    State AfterField(Text line);
    State AfterHeader();

    State m_state = State::StatusLine;
    std::string m_strLine;
    int m_nStatus = 0;
    bool m_bHeaderRead = false;
    bool m_bChunked = false;
    std::optional<std::uint64_t> m_nLength;
    std::uint64_t m_nRemaining = 0;  // Of the body, or of the chunk.
    std::string m_strLocation;
};

}  // namespace mirvale

#include "platform/HttpResponse.h"

#include <algorithm>
#include <charconv>

namespace mirvale {
namespace {

constexpr std::size_t MAX_LINE_SIZE = 16384;
constexpr int FIRST_FINAL_STATUS = 200;

std::optional<std::uint64_t> ParseSize(Text text, int base) {
    std::uint64_t size = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size, base);
    return error == std::errc() && end == text.data() + text.size() ? std::optional(size) : std::nullopt;
}

}  // namespace

std::string CHttpResponse::Feed(std::string_view piece) {
    std::string body;
    while (!piece.empty() && !IsComplete() && !IsBroken()) {
        std::size_t used = piece.size();
        if (m_state == State::BodyToClose) {
            body += piece;
        } else if (m_state == State::Body || m_state == State::Chunk) {
            used = std::min<std::uint64_t>(used, m_nRemaining);
            body += piece.substr(0, used);
            m_nRemaining -= used;
            if (m_nRemaining == 0) m_state = m_state == State::Body ? State::Complete : State::ChunkEnd;
        } else {
            used = std::min(piece.find('\n'), used - 1) + 1;
            m_strLine += piece.substr(0, used);
            if (m_strLine.size() > MAX_LINE_SIZE) {
                m_state = State::Broken;
            } else if (m_strLine.ends_with('\n')) {
                m_state = AfterLine(Trim(m_strLine));
                m_strLine.clear();
            }
        }
        piece.remove_prefix(used);
    }
    return body;
}

void CHttpResponse::OnClosed() {
    m_state = IsComplete() || m_state == State::BodyToClose ? State::Complete : State::Broken;
}

CHttpResponse::State CHttpResponse::AfterLine(Text line) {
    switch (m_state) {
    case State::StatusLine:
        m_nStatus = line.starts_with("HTTP/1.") ? LeadingInt(line.substr(line.find(' ') + 1)) : 0;
        return m_nStatus > 0 ? State::Header : State::Broken;
    case State::Header: return line.empty() ? AfterHeader() : AfterField(line);
    case State::ChunkSize:
        if (const auto size = ParseSize(Trim(line.substr(0, line.find(';'))), 16)) {
            m_nRemaining = *size;
            return *size > 0 ? State::Chunk : State::Complete;
        }
        return State::Broken;
    default: return line.empty() ? State::ChunkSize : State::Broken;
    }
}

CHttpResponse::State CHttpResponse::AfterField(Text line) {
    const std::size_t colon = line.find(':');
    const Text name = line.substr(0, colon);
    const Text value = Trim(line.substr(colon + 1));
    if (EqualsNoCase(name, "Location")) {
        m_strLocation = value;
    } else if (EqualsNoCase(name, "Content-Length")) {
        m_nLength = ParseSize(value, 10);
        if (!m_nLength) return State::Broken;
    } else if (EqualsNoCase(name, "Transfer-Encoding")) {
        m_bChunked = EqualsNoCase(value, "chunked");
        if (!m_bChunked) return State::Broken;
    }
    return State::Header;
}

CHttpResponse::State CHttpResponse::AfterHeader() {
    if (m_nStatus < FIRST_FINAL_STATUS) return State::StatusLine;
    m_bHeaderRead = true;
    if (m_bChunked) return State::ChunkSize;
    if (!m_nLength) return State::BodyToClose;
    m_nRemaining = *m_nLength;
    return m_nRemaining > 0 ? State::Body : State::Complete;
}

}  // namespace mirvale

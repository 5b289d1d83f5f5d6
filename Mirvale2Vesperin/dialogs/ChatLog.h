// The file in which all that was said with one partner is kept. An entry is a line of three tab-separated fields
// (speaker, time, text); a text of several lines goes on in lines without a tab. It never grows past
// MAX_CHAT_LOG_SIZE: the oldest entries make room, whole. Failures are silent. Any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace mirvale {

// The numbers are the log's first field.
enum class Speaker { User = 0, Partner = 1 };

// One line of the file. Only the first line of an entry has a speaker and a time.
struct ChatLogLine {
    std::optional<Speaker> speaker;
    std::string time;
    std::optional<std::string> text;
};

class CChatLog {
public:
    // Some ten thousand texts of a usual length.
    static constexpr std::uintmax_t MAX_CHAT_LOG_SIZE = 1 << 20;
    // What is left when room is made, so that the file is rewritten only once in a while.
    static constexpr std::uintmax_t TRIMMED_CHAT_LOG_SIZE = MAX_CHAT_LOG_SIZE / 4 * 3;

    explicit CChatLog(Text partnerAddress);

    void Append(Speaker speaker, Text time, Text text) const;
    // None when there is no log.
    std::vector<ChatLogLine> Read() const;
    void Delete() const;

private:
    void MakeRoomAndAppend(Text entry) const;

    Path m_path;
};

}  // namespace mirvale

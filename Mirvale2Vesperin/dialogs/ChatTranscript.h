// The chat window's view of the conversation. Whatever a partner writes is shown as plain text; web addresses in it
// become links, and nothing else does. It holds the newest MAX_SHOWN_CHARACTERS: older lines go, whole. UI thread only.
#pragma once

#include <span>

#include "Mirvale2Vesperin/dialogs/ChatLog.h"
#include "MirvaleCommon/controls/CustomRichEditCtrl.h"

namespace mirvale {

class CChatTranscript final : public CCustomRichEditCtrl {
public:
    // Somewhat more than a full chat log of texts in ASCII, at some ten bytes of memory each.
    static constexpr int MAX_SHOWN_CHARACTERS = 300'000;

    CChatTranscript();

    // Both hold for what is appended from now on.
    void SetNames(Text user, Text partner);
    void SetTextColor(QColor color) { m_textColor = color; }

    // A header goes before each line whose speaker is not the one shown last.
    void Append(std::span<const ChatLogLine> lines);
    void Clear();

private:
    void InsertHeader(QTextCursor& end, Speaker speaker);
    void InsertMessage(QTextCursor& end, Text text) const;
    void DropOldestLines();

    std::string m_strUserName;
    std::string m_strPartnerName;
    QColor m_textColor = Qt::black;
    std::optional<Speaker> m_lastSpeaker;
};

}  // namespace mirvale

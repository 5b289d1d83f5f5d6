// The type in which chats are shown: how it is stored, and how the user chooses it. UI thread only.
#pragma once

#include <QColor>
#include <QFont>

#include <optional>

class QWidget;

namespace mirvale {

struct ChatFont {
    QFont font;
    QColor color = Qt::black;
};

// The dialogs' font in black, until the user has chosen one.
ChatFont LoadChatFont();
void SaveChatFont(const ChatFont& chosen);

// Modal; nothing when it is cancelled.
std::optional<ChatFont> ChooseChatFont(QWidget* owner, const ChatFont& current);

}  // namespace mirvale

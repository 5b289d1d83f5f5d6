// The program's message boxes. Their texts are plain whatever they hold, since many quote a name that a peer chose.
// Each blocks its owner, or every window when it has none, until it is answered. UI thread only.
#pragma once

#include "platform/Text.h"

class QWidget;

namespace mirvale {

enum class MessageIcon { Information, Question, Warning, Error };

struct MessageKind {
    Text caption;  // empty for the application's name
    MessageIcon icon;
};

inline constexpr MessageKind MESSAGE_NOTICE{"", MessageIcon::Information};
inline constexpr MessageKind MESSAGE_QUESTION{"", MessageIcon::Question};
inline constexpr MessageKind MESSAGE_CONFIRM{"確認", MessageIcon::Question};
inline constexpr MessageKind MESSAGE_WARNING{"警告", MessageIcon::Warning};
inline constexpr MessageKind MESSAGE_ERROR{"エラー", MessageIcon::Error};
inline constexpr MessageKind MESSAGE_SETTING_ERROR{"設定エラー", MessageIcon::Warning};

void ShowMessageBox(QWidget* owner, Text message, MessageKind kind = MESSAGE_NOTICE);

// True for "はい" alone.
bool AskYesNo(QWidget* owner, Text question, MessageKind kind = MESSAGE_CONFIRM);
// The same for a question whose yes destroys data: a stray Enter answers "いいえ".
bool AskBeforeDeleting(QWidget* owner, Text question, MessageKind kind = MESSAGE_CONFIRM);

// Closes the boxes that are open over `owner`; a question counts as declined.
void DismissMessageBoxes(const QWidget& owner);

}  // namespace mirvale

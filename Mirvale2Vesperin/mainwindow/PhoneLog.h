// The log lines of the main window and its collaborators.
#pragma once

#include "shared/Log.h"

namespace mirvale {

inline void LogButton(Text operation) {
    WriteLogOPE("選択画面", operation);
}

inline void LogFailure(Text step, Text message, std::optional<Text> peer = std::nullopt) {
    WriteLogERR("CDialogMenu", step, message, peer);
}

}  // namespace mirvale

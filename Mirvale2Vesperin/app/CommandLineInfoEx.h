// The command line: /HIDE starts without a window, and "/TALK <address>" or "mirvale:<address>" places a call.
// A flag may also begin with a dash, and what is not understood is ignored.
#pragma once

#include <span>
#include <string>

#include "platform/Text.h"

namespace mirvale {

class CCommandLineInfoEx {
public:
    // Without the program's own name.
    explicit CCommandLineInfoEx(std::span<const char* const> arguments);

    bool m_bHide = false;
    std::string m_strTalkAddress;  // empty: no call

private:
    // The last flag says what a plain argument means.
    enum class ParseMode { None, Hide, Talk };

    void ParseParam(Text param, bool isFlag);

    ParseMode m_nParseMode = ParseMode::None;
};

}  // namespace mirvale

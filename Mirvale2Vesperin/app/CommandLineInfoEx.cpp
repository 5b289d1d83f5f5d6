#include "Mirvale2Vesperin/app/CommandLineInfoEx.h"

namespace mirvale {
namespace {

constexpr Text LINK_PREFIX = "mirvale:";

}  // namespace

CCommandLineInfoEx::CCommandLineInfoEx(std::span<const char* const> arguments) {
    for (const Text argument : arguments) {
        const bool isFlag = argument.starts_with('/') || argument.starts_with('-');
        ParseParam(argument.substr(isFlag ? 1 : 0), isFlag);
    }
}

void CCommandLineInfoEx::ParseParam(Text param, bool isFlag) {
    if (isFlag && EqualsNoCase(param, "HIDE")) {
        m_nParseMode = ParseMode::Hide;
        m_bHide = true;
    } else if (isFlag) {
        m_nParseMode = EqualsNoCase(param, "TALK") ? ParseMode::Talk : ParseMode::None;
    } else if (m_nParseMode == ParseMode::Talk) {
        m_strTalkAddress = param;
    } else if (m_nParseMode == ParseMode::None && EqualsNoCase(param.substr(0, LINK_PREFIX.size()), LINK_PREFIX)) {
        m_strTalkAddress = Trim(param.substr(LINK_PREFIX.size()));
    }
}

}  // namespace mirvale

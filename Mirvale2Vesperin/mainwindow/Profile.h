// Who this phone is: what it tells its peers about itself, and where it keeps its files.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Files.h"

namespace mirvale {

inline constexpr std::uint32_t OWN_VERSION = 0x20100;
inline constexpr std::uint16_t OWN_TERMINAL_TYPE = 34;

// A terminal that joins a conference only to record it. It has no picture worth showing.
inline constexpr std::uint16_t TERMINAL_TYPE_RECORDER = 96;
// The in-call window is told when a partner is one of these.
inline constexpr std::uint16_t TERMINAL_TYPE_50 = 50;

inline constexpr Text DEFAULT_AUDIO_CODEC = "IPP_G722.1";
inline constexpr Text DEFAULT_IMAGE_CODEC = "JPEG";

struct Profile {
    Path dataFolder;
    // Both are empty until the user has been through the settings once.
    std::string m_strMyAddress;
    std::string m_strMyName;
};

}  // namespace mirvale

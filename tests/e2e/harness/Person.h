// The people of a site. Each hums a tone of their own and sits before a wall of their own colour, so a loudspeaker and
// a screenshot tell who is there. No effect sound has these tones, and no skin these colours.
#pragma once

#include <cstdint>

#include "shared/Address.h"

namespace mirvale::test {

inline constexpr Text HOME_DOMAIN = "home";

struct Person {
    Text user;
    Text name;
    int hertz;
    std::uint32_t colour;  // 0xRRGGBB

    std::string Address() const { return ComposeAddress(user, HOME_DOMAIN); }
    // For MIRVALE_VIRTUAL_CAMERA: a ball that moves before the wall.
    std::string Camera() const { return Format("videotestsrc pattern=ball background-color=0xff%06x", colour); }
};

inline constexpr Person TARO{"taro", "山田太郎", 1700, 0x2838C8};
inline constexpr Person HANAKO{"hanako", "鈴木花子", 1900, 0xC82890};
inline constexpr Person JIRO{"jiro", "佐藤次郎", 2300, 0x78D010};
inline constexpr Person KEIKO{"keiko", "高橋恵子", 2500, 0x7818B0};
inline constexpr Person SABURO{"saburo", "田中三郎", 2900, 0x705000};

}  // namespace mirvale::test

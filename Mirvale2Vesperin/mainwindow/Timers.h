// The periods of everything that the phone does by itself.
#pragma once

#include "platform/Clock.h"

namespace mirvale {

inline constexpr Millis TIMER_PARTNER_CHECK = 1s;
inline constexpr Millis TIMER_KEEP_ALIVE = 10s;
inline constexpr Millis TIMER_GATEWAY_HB = 15s;
inline constexpr Millis TIMER_LOGIN_RETRY = 30s;
inline constexpr Millis TIMER_TRAY_BLINK = 500ms;
inline constexpr Millis TIMER_PRESENCE = 60s;
inline constexpr Millis TIMER_MARKER_FILES = 2s;
inline constexpr Millis TIMER_RELOGIN = 1h;
// At one picture a second; the frame rate divides it.
inline constexpr Millis TIMER_IMAGE_SEND = 1s;
inline constexpr Millis TIMER_IMAGE_SEND_WAIT = 10ms;

}  // namespace mirvale

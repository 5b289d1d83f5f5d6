// Which sanitizer a build runs under, as GCC and Clang each tell it: MIRVALE_ADDRESS_SANITIZER and
// MIRVALE_THREAD_SANITIZER are defined as 1 when it does.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define MIRVALE_ADDRESS_SANITIZER 1
#endif
#if defined(__SANITIZE_THREAD__)
#define MIRVALE_THREAD_SANITIZER 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) && !defined(MIRVALE_ADDRESS_SANITIZER)
#define MIRVALE_ADDRESS_SANITIZER 1
#endif
#if __has_feature(thread_sanitizer) && !defined(MIRVALE_THREAD_SANITIZER)
#define MIRVALE_THREAD_SANITIZER 1
#endif
#endif

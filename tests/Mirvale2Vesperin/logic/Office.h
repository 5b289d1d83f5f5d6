// The fixture of these tests, and what they say about a phone again and again.
#pragma once

#include <gmock/gmock.h>

#include "tests/Mirvale2Vesperin/logic/site/Site.h"
#include "tests/support/Wait.h"

namespace mirvale::test {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

inline constexpr Text TIMED_OUT =
    "通信タイムアウトが発生しました。\n接続先がネットワークから切断された可能性があります。";
inline constexpr Text WENT_OFFLINE = "接続先がオフラインになりました。";

// Idle, with nothing left of any call.
testing::AssertionResult IsAtRest(const CPhone& phone);

struct Office : testing::Test, CSite {
    // In `state` with exactly these partners, silent but for them, with the microphone open and a moving picture in a
    // pane for each. Takes two seconds of the phones' time.
    testing::AssertionResult Talks(const CPhone& phone, CallState state, std::initializer_list<const CPhone*> partners);
    testing::AssertionResult TalkTogether(const CPhone& one, const CPhone& other);

    CPhone& taro = Add(TARO);
    CPhone& hanako = Add(HANAKO);
    CPhone& jiro = Add(JIRO);
};

}  // namespace mirvale::test

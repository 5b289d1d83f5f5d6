// A JPEG frame cut into fragments for the way, and put together again. Each object is used by one thread.
#pragma once

#include "MirvaleSocket/media/MediaRecord.h"

namespace mirvale {

inline constexpr std::size_t IMAGE_FRAGMENT_SIZE = 1024;
// Our paced sender puts this many fragments on the way at a time, all with one time stamp.
inline constexpr std::size_t IMAGE_BURST_FRAGMENTS = 6;
// 1920 x 1080 pixels of 4 bytes, and a header.
inline constexpr std::size_t MAX_FRAME_SIZE = 8'294'417;

constexpr std::size_t FragmentCount(std::size_t frameSize) {
    return (frameSize + IMAGE_FRAGMENT_SIZE - 1) / IMAGE_FRAGMENT_SIZE;
}

// The record of fragment `index`, from 1. `header` gives the channel, the parity and the time.
Bytes BuildFrameFragment(T_MEDIA_HEAD header, ByteView jpeg, std::size_t index);

// Gathers the frame of one parity. Frames carry no number, and most senders never change the parity, so whether a
// fragment belongs to the frame in hand is told from its count and its time stamp. A frame whose fragments have all
// come is never given up for its timing, however they were paced; one whose time stamps go back along its fragments is
// two frames joined.
class CFrameAssembler {
public:
    // Whether a fragment's index, count and length are those of some frame. Add() takes no other.
    static bool IsPossible(const T_MEDIA_HEAD& fragment);

    // The frame, when this fragment completes it.
    std::optional<Bytes> Add(const T_MEDIA_HEAD& fragment, ByteView payload);
    void Reset();

private:
    bool IsRepeat(const T_MEDIA_HEAD& fragment, ByteView payload) const;
    bool IsOneFrame() const;

    std::vector<std::optional<std::uint32_t>> m_times;  // of each fragment that has come; empty between frames
    std::size_t m_nFragments = 0;
    Bytes m_frame;
};

}  // namespace mirvale

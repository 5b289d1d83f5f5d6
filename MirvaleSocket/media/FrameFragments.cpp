#include "MirvaleSocket/media/FrameFragments.h"

#include <algorithm>
#include <limits>

namespace mirvale {
namespace {

// Right across the wrap of the millisecond clock.
std::int32_t Elapsed(std::uint32_t from, std::uint32_t to) {
    return static_cast<std::int32_t>(to - from);
}

std::size_t OffsetOf(std::size_t index) {
    return (index - 1) * IMAGE_FRAGMENT_SIZE;
}

}  // namespace

Bytes BuildFrameFragment(T_MEDIA_HEAD header, ByteView jpeg, std::size_t index) {
    header.command = IMAGE_CMD_FRAME;
    header.count = FragmentCount(jpeg.size());
    header.index = index;
    header.magic = header.count > std::numeric_limits<std::uint8_t>::max() ? MAGIC_IMAGE_EX : MAGIC_IMAGE;
    const ByteView rest = jpeg.subspan(OffsetOf(index));
    return BuildMediaRecord(header, rest.first(std::min(rest.size(), IMAGE_FRAGMENT_SIZE)));
}

bool CFrameAssembler::IsPossible(const T_MEDIA_HEAD& fragment) {
    if (fragment.index == 0 || fragment.index > fragment.count) return false;
    if (fragment.count > FragmentCount(MAX_FRAME_SIZE)) return false;
    if (fragment.index < fragment.count) return fragment.length == IMAGE_FRAGMENT_SIZE;
    return fragment.length > 0 && fragment.length <= IMAGE_FRAGMENT_SIZE &&
           OffsetOf(fragment.index) + fragment.length <= MAX_FRAME_SIZE;
}

std::optional<Bytes> CFrameAssembler::Add(const T_MEDIA_HEAD& fragment, ByteView payload) {
    if (IsRepeat(fragment, payload)) return std::nullopt;
    if (fragment.index == 1) {
        Reset();
        m_times.resize(fragment.count);
    } else if (m_times.empty() || Elapsed(m_times.front().value_or(0), fragment.time) < 0) {
        return std::nullopt;  // Its first fragment was lost, or it is a straggler of an earlier frame.
    } else if (fragment.count != m_times.size() || m_times[fragment.index - 1]) {
        Reset();  // A later frame has begun, so the rest of this one will not come.
        return std::nullopt;
    }

    const std::size_t offset = OffsetOf(fragment.index);
    m_frame.resize(std::max(m_frame.size(), offset + payload.size()));
    std::ranges::copy(payload, &m_frame[offset]);
    m_times[fragment.index - 1] = fragment.time;
    if (++m_nFragments < m_times.size()) return std::nullopt;

    std::optional<Bytes> frame;
    if (IsOneFrame()) frame = std::move(m_frame);
    Reset();
    return frame;
}

void CFrameAssembler::Reset() {
    m_times.clear();
    m_nFragments = 0;
    m_frame.clear();
}

bool CFrameAssembler::IsRepeat(const T_MEDIA_HEAD& fragment, ByteView payload) const {
    if (fragment.count != m_times.size() || m_times[fragment.index - 1] != fragment.time) return false;
    const ByteView held = ByteView(m_frame).subspan(OffsetOf(fragment.index));
    return std::ranges::equal(held.first(std::min(held.size(), IMAGE_FRAGMENT_SIZE)), payload);
}

// A sender puts a frame's fragments on the way in order, as many at a time as it likes, so along a frame the time never
// goes back. When and how far it goes forward tells nothing: a sender may pace its fragments in any number, and a slow
// sender, a large picture or a stall may hold back the next ones for as long as they like.
bool CFrameAssembler::IsOneFrame() const {
    for (std::size_t index = 1; index < m_times.size(); ++index) {
        if (Elapsed(m_times[index - 1].value_or(0), m_times[index].value_or(0)) < 0) return false;
    }
    return true;
}

}  // namespace mirvale

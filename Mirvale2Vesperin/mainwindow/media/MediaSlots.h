// Which peer has which of a medium's five places. Picture slots 0 to 3 are the in-call window's panes.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "platform/Text.h"

namespace mirvale {

class CMediaSlots {
public:
    // The only one that a recording terminal may take; anybody else gets it last.
    static constexpr int RECORDER_SLOT = 4;

    const std::string& Holder(int slot) const { return m_holders.at(slot); }
    bool IsFree(int slot) const { return Holder(slot).empty(); }

    std::optional<int> Find(Text address, int from = 0) const {
        const auto found = std::find(m_holders.begin() + from, m_holders.end(), address);
        return found == m_holders.end() ? std::nullopt : std::optional<int>(found - m_holders.begin());
    }

    // The lowest free one; nothing when there is none.
    std::optional<int> Take(Text address, bool isRecorder) {
        const std::optional<int> slot = Find("", isRecorder ? RECORDER_SLOT : 0);
        if (slot) m_holders.at(*slot) = address;
        return slot;
    }

    std::optional<int> Free(Text address) {
        const std::optional<int> slot = Find(address);
        if (slot) m_holders.at(*slot).clear();
        return slot;
    }

private:
    std::array<std::string, RECORDER_SLOT + 1> m_holders;
};

}  // namespace mirvale

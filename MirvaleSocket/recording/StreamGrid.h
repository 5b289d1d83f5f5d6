// Lines one stream's copies up on a fixed grid of time, so that a file played at a constant rate keeps pace with the
// call although copies come late, twice or never. Used by the recorder thread.
#pragma once

#include <deque>
#include <functional>

#include "MirvaleSocket/recording/RecordSegment.h"
#include "platform/Clock.h"

namespace mirvale {

class CStreamGrid {
public:
    // Takes what belongs at the next step of the grid.
    using Output = std::function<void(ByteView data)>;

    // No gap is filled for longer, and no more than this waits for the grid to begin.
    static constexpr Millis MAX_GAP = 60s;

    explicit CStreamGrid(RecordStream stream);

    void Add(RecordCopy copy);
    void Clear() { m_listInput.clear(); }

    bool HasEnoughToStart() const;
    // These two need a copy to be queued.
    std::uint32_t FirstTime() const { return m_listInput.front().header.time; }
    std::uint32_t LastTime() const { return m_listInput.back().header.time; }

    // Puts step 0 at `origin` and forgets the copies before it.
    void Begin(std::uint32_t origin);
    // Matches copies for as long as there are enough to look ahead.
    void Match(const Output& output);
    // Matches all that are left.
    void Drain(const Output& output);

    int Steps() const { return m_nOutput; }
    Millis Length() const { return Millis(m_rule.grid) * m_nOutput; }

private:
    struct Rule {
        int grid;       // milliseconds from step to step
        int tolerance;  // a copy that is off its step by less than this is on time
        std::size_t startThreshold;
    };
    static constexpr Rule SOUND_RULE{100, 70, 30};
    static constexpr Rule PICTURE_RULE{200, 140, 15};
    static constexpr std::size_t WINDOW_SIZE = 10;

    void MatchWindow(const Output& output);
    std::int64_t Deviation(std::size_t slot) const;
    void Emit(ByteView data, const Output& output);

    bool m_bSound;
    Rule m_rule;
    std::deque<RecordCopy> m_listInput;  // Its first copies are the window.
    std::uint32_t m_nExpected = 0;       // the time stamp of the next step
    int m_nOutput = 0;
};

}  // namespace mirvale

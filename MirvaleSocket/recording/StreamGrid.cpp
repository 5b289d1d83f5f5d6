#include "MirvaleSocket/recording/StreamGrid.h"

#include <algorithm>

namespace mirvale {
namespace {

// Time stamps wrap round after 49 days.
std::int32_t Since(std::uint32_t start, const RecordCopy& copy) {
    return static_cast<std::int32_t>(copy.header.time - start);
}

}  // namespace

CStreamGrid::CStreamGrid(RecordStream stream)
    : m_bSound(IsSound(stream)), m_rule(m_bSound ? SOUND_RULE : PICTURE_RULE) {}

void CStreamGrid::Add(RecordCopy copy) {
    // Copies pile up only while another stream keeps the recording from beginning, and that may be for a whole call.
    if (std::ssize(m_listInput) == MAX_GAP.count() / m_rule.grid) m_listInput.pop_front();
    m_listInput.push_back(std::move(copy));
}

bool CStreamGrid::HasEnoughToStart() const {
    return m_listInput.size() >= m_rule.startThreshold;
}

void CStreamGrid::Begin(std::uint32_t origin) {
    m_nExpected = origin;
    m_nOutput = 0;
    std::erase_if(m_listInput, [origin](const RecordCopy& copy) { return Since(origin, copy) < 0; });
}

void CStreamGrid::Match(const Output& output) {
    while (m_listInput.size() >= WINDOW_SIZE) MatchWindow(output);
}

void CStreamGrid::Drain(const Output& output) {
    while (!m_listInput.empty()) MatchWindow(output);
}

void CStreamGrid::MatchWindow(const Output& output) {
    // One copy on time vouches for all before it, so jitter that evens out within the window loses nothing.
    std::size_t onTime = std::min(m_listInput.size(), WINDOW_SIZE);
    while (onTime > 0 && std::abs(Deviation(onTime - 1)) >= m_rule.tolerance) --onTime;
    if (onTime > 0) {
        for (; onTime > 0; --onTime, m_listInput.pop_front()) Emit(m_listInput.front().data, output);
        return;
    }

    const std::int64_t gap = Deviation(0);
    if (gap < 0) return m_listInput.pop_front();

    const Bytes& next = m_listInput.front().data;
    Emit(m_bSound ? ByteView(Bytes(next.size())) : ByteView(next), output);
    m_nExpected += std::max<std::int64_t>(gap - MAX_GAP.count(), 0);
}

// How much later the copy in `slot` is than the step that it would take.
std::int64_t CStreamGrid::Deviation(std::size_t slot) const {
    return Since(m_nExpected, m_listInput[slot]) - static_cast<std::int64_t>(slot) * m_rule.grid;
}

void CStreamGrid::Emit(ByteView data, const Output& output) {
    output(data);
    ++m_nOutput;
    m_nExpected += m_rule.grid;
}

}  // namespace mirvale

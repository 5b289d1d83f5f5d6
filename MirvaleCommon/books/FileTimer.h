// The scheduled events of a care terminal, in one file for each month, and the list of definitions that they are made
// from. The one list holds lines of whichever kind was loaded last. For one thread, which has an event loop.
#pragma once

#include "MirvaleCommon/books/ItemList.h"
#include "platform/Clock.h"
#include "platform/SystemTime.h"

namespace mirvale {

struct T_TIMER_ITEM {
    // In code page 932 bytes; a longer text is cut.
    static constexpr std::size_t MAX_NAME = 64;
    static constexpr std::size_t MAX_TARGET = 128;
    static constexpr std::size_t MAX_TEXT = 64;

    std::uint32_t nTimerId = 0;
    std::string szTimerName;
    SYSTEMTIME stTimerStart;  // selects the month file
    SYSTEMTIME stTimerEnd;
    std::string szTimerTarget;
    std::string szTimerText;
    std::int32_t nTimerValue = 0;
    bool bTimerDone = false;

    std::string ToLine() const;
    static T_TIMER_ITEM FromLine(Text line);

    bool operator==(const T_TIMER_ITEM&) const = default;
};

struct _TIMER_EDIT_ITEM {  // NOLINT(bugprone-reserved-identifier)
    std::int32_t nEditId = 0;
    std::string strEditName;
    std::int32_t nEditValue1 = 0;
    std::string strEditText1;
    std::int32_t nEditWeekday = 0;  // 1 to 7, or 0 for none
    std::string strEditText2;
    std::int32_t nEditValue2 = -1;  // -1 when not given
    std::string strEditText3;

    bool operator==(const _TIMER_EDIT_ITEM&) const = default;
};

class CFileTimer : public CItemList<T_TIMER_ITEM> {
public:
    // Load() starts no further file once the list is this long.
    static constexpr int ENOUGH_LINES = 1000;

    explicit CFileTimer(CClock& clock = SystemClock()) : m_clock(clock) {}

    static std::string JoinItem(const T_TIMER_ITEM& item) { return item.ToLine(); }

    // The month files are named after `base`: MirvaleTimer.csv stands for MirvaleTimer_201703.csv and its like.
    // Reads the newest month first. What was read before a failure stays in the list.
    bool Load(const Path& base);

    // Appends to the item's month file; the list is not touched.
    bool AddItemSave(const T_TIMER_ITEM& item, const Path& base) const;

    // Marks an item as done in its month file, which then is the list. `start` must agree in its weekday too.
    bool Update(const Path& base, const SYSTEMTIME& start, std::uint32_t timerId, Text target);

    // Keeps this month and the one before.
    bool OldFileDelete(const Path& base) const;

    int AddEditItem(const _TIMER_EDIT_ITEM& item);
    // Of several lines with that number, each later one overrides the columns that it has.
    std::optional<_TIMER_EDIT_ITEM> GetEditItem(std::int32_t editId) const;
    bool LoadEdit(const Path& path);
    bool SaveEdit(const Path& path) const;

private:
    std::optional<Lines> ReadRecords(const Path& path) const;

    CClock& m_clock;
};

}  // namespace mirvale

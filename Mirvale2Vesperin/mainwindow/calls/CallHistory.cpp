#include "Mirvale2Vesperin/mainwindow/calls/CallHistory.h"

#include "MirvaleCommon/books/MyPhoneBook.h"
#include "shared/Paths.h"
#include "shared/Settings.h"

namespace mirvale {

void CCallHistory::AddIncomingHistory(Text address, std::optional<Line> answeredOn) {
    Add(answeredOn ? HISTORY_KIND_INCOMING : HISTORY_KIND_MISSED, address, answeredOn);
}

void CCallHistory::AddOutgoingHistory(Text address, std::optional<Line> answeredOn) {
    Add(answeredOn ? HISTORY_KIND_OUTGOING : HISTORY_KIND_UNANSWERED, address, answeredOn);
}

void CCallHistory::Add(HistoryKind kind, Text address, std::optional<Line> answeredOn) {
    const SYSTEMTIME now = ToSystemTime(m_clock.WallTime());
    T_HISTORY_ITEM item{.stStart = now, .stEnd = now, .nKind = kind};
    item.szName = m_myPhoneBook.GetName(address);
    item.szAddress = address;
    if (item.szName.empty()) {
        const std::optional<CPeer> peer = m_peers.Find(address);
        const bool hasAlternative = peer && !peer->info->m_strAltAddress.empty();
        item.szName = hasAlternative ? peer->info->m_strAltName : item.szAddress;
        if (hasAlternative) item.szAddress = peer->info->m_strAltAddress;
    }
    ChangeFile([&](CFileHistory& history) { history.AddItem(item); });

    // As the file will give it back, long texts cut, so that it is found again.
    if (answeredOn) m_itemHistory[*answeredOn] = {T_HISTORY_ITEM::FromLine(item.ToLine()), m_clock.Now()};
}

void CCallHistory::CompleteHistory(Line line) {
    std::optional<OpenItem> open = std::exchange(m_itemHistory[line], std::nullopt);
    if (!open) return;

    T_HISTORY_ITEM& item = open->item;
    item.nDuration = static_cast<std::int32_t>((m_clock.Now() - open->answeredAt) / 1s);
    ChangeFile([&](CFileHistory& history) {
        for (int index = history.GetCount() - 1; index >= 0; --index) {
            const std::optional<T_HISTORY_ITEM> stored = history.GetItem(index);
            if (!stored || stored->nKind != item.nKind || stored->szAddress != item.szAddress) continue;
            history.SetItem(index, item);
            return;
        }
    });
}

void CCallHistory::ChangeFile(const std::function<void(CFileHistory&)>& change) const {
    const Path path = GetHistoryPath(m_me.dataFolder);
    CFileHistory history;
    // Saving over a file that could not be read would lose all of it.
    if (!history.Load(path) && !PathIsMissing(path)) return;
    change(history);
    history.Save(path, GetHistoryMax());
}

}  // namespace mirvale

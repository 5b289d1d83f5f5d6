// Writes one history item for each call attempt, and the talk time of an answered one when it ends. UI thread only.
#pragma once

#include <optional>

#include "Mirvale2Vesperin/mainwindow/Peers.h"
#include "Mirvale2Vesperin/mainwindow/Profile.h"
#include "MirvaleCommon/books/FileHistory.h"
#include "platform/Clock.h"

namespace mirvale {

class CCallHistory {
public:
    // An extension talk runs while another call is held, so each has an open item of its own.
    enum Line { MAIN_LINE, EXTENSION_LINE };

    CCallHistory(CClock& clock, const Profile& me, const CPeers& peers, const CMyPhoneBook& book)
        : m_clock(clock), m_me(me), m_peers(peers), m_myPhoneBook(book) {}

    // `answeredOn` is nothing for a call that was missed or never answered.
    void AddIncomingHistory(Text address, std::optional<Line> answeredOn = std::nullopt);
    void AddOutgoingHistory(Text address, std::optional<Line> answeredOn = std::nullopt);
    // Nothing happens when the line has no open item.
    void CompleteHistory(Line line);

private:
    struct OpenItem {
        T_HISTORY_ITEM item;
        Millis answeredAt;
    };

    void Add(HistoryKind kind, Text address, std::optional<Line> answeredOn);
    void ChangeFile(const std::function<void(CFileHistory&)>& change) const;

    CClock& m_clock;
    const Profile& m_me;
    const CPeers& m_peers;
    const CMyPhoneBook& m_myPhoneBook;
    std::array<std::optional<OpenItem>, 2> m_itemHistory;
};

}  // namespace mirvale

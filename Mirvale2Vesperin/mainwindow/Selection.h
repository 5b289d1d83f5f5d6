// What the user has chosen on the selection screen; the call, chat and file buttons act on it.
#pragma once

#include <string>
#include <vector>

namespace mirvale {

// The two lines under which a partner is shown.
struct PartnerLabel {
    std::string group;
    std::string name;
};

struct Selection {
    bool m_bMyPhoneBook = false;
    std::string m_strSelGroup;
    std::string m_strSelName;
    std::vector<std::string> m_arrSelected;
    // The user's own address is left out of a choice, so a group may come down to one of its members.
    bool m_bGroupChosen = false;

    PartnerLabel Label() const { return {m_strSelGroup, m_strSelName}; }
    // Several addresses were chosen: a group, to which no chat, file or invitation goes.
    bool IsGroup() const { return m_bGroupChosen || m_arrSelected.size() > 1; }
};

}  // namespace mirvale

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

    PartnerLabel Label() const { return {m_strSelGroup, m_strSelName}; }
};

}  // namespace mirvale

// The two edits in which a Mirvale address is typed, with the at sign between them and the service's suffix behind.
// UI thread only.
#pragma once

#include <QLineEdit>

#include "platform/Text.h"

namespace mirvale {

class CAddressEdit final : public QWidget {
public:
    // The edits are named after it, with "User" and "Sub" appended.
    CAddressEdit(const char* name, char accessKey);

    // Empty unless both parts are filled in.
    std::string GetAddress() const;
    // One that does not split goes into the user part whole.
    void SetAddress(Text address);

    QLineEdit* const m_pUser;
    QLineEdit* const m_pSub;
};

}  // namespace mirvale

/*
 * Lays out the user and domain edits in one row and converts between their texts and a whole
 * address, through ComposeAddress() and SplitAddress().
 */
#include "Mirvale2Vesperin/dialogs/AddressEdit.h"

#include "Mirvale2Vesperin/dialogs/Form.h"
#include "shared/Address.h"

namespace mirvale {
namespace {

constexpr int MAX_PART = 32;
constexpr int NARROWEST_PART = 96;

}  // namespace

CAddressEdit::CAddressEdit(const char* name, char accessKey)
    : m_pUser(MakeEdit(Format("%sUser", name).c_str(), MAX_PART, accessKey)),
      m_pSub(MakeEdit(Format("%sSub", name).c_str(), MAX_PART, NO_ACCESS_KEY)) {
    m_pUser->setAccessibleName("ユーザID");
    m_pSub->setAccessibleName("ドメイン名");
    for (QLineEdit* part : {m_pUser, m_pSub}) {
        part->setMinimumWidth(NARROWEST_PART);
        // Only a hint to the input method: other characters can still be typed.
        part->setInputMethodHints(Qt::ImhPreferLatin);
    }
    QHBoxLayout* row = MakeRow({m_pUser, MakeLabel("＠"), m_pSub, MakeLabel(SERVICE_DOMAIN_SUFFIX)});
    // Without margins of its own, the row can line up with plain edits in a surrounding form.
    row->setContentsMargins({});
    row->setSpacing(3);
    // Makes this widget the parent of the edits and labels, so they are destroyed with it.
    setLayout(row);
}

std::string CAddressEdit::GetAddress() const {
    return ComposeAddress(TrimmedText(*m_pUser), TrimmedText(*m_pSub));
}

void CAddressEdit::SetAddress(Text address) {
    std::string user;
    std::string sub;
    if (!SplitAddress(address, user, sub)) user = address;
    m_pUser->setText(ToQString(user));
    m_pSub->setText(ToQString(sub));
}

}  // namespace mirvale

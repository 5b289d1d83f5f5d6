#include "tests/Mirvale2Vesperin/logic/site/Phone.h"

#include <stdexcept>

#include "MirvaleCommon/books/BookEditing.h"
#include "shared/Address.h"
#include "shared/Paths.h"
#include "tests/Mirvale2Vesperin/logic/site/LocalGateway.h"

namespace mirvale::test {
namespace {

constexpr Text DOMAIN_NAME = "office";

void WriteBooks(const Path& folder) {
    CMyPhoneBook own;
    own.NewBook();
    CExPhoneBook common;
    common.m_szDomain = DOMAIN_NAME;
    std::uint32_t number = 0;
    for (const User& user : USERS) {
        const std::string name(user.name);
        AddPhoneBookEntry(own, 0, user.Address(), name);
        common.m_arrUser.push_back({.nNo = number, .szUserId = std::string(user.id), .szName = name});
        common.m_arrPhone.push_back({.nNo = number, .bVisible = true, .szName = name, .nRefNo = number});
        ++number;
    }
    // Entries are numbered in the order of USERS, from 0 to 6, so members 2 and 3 are Jiro and
    // Yuki and the group itself gets 7. Reordering USERS would change who is in the group.
    common.m_arrGroup.push_back({.nNo = number, .nMemberCount = 2, .nMemberNo = {2, 3}});
    common.m_arrPhone.push_back(
        {.nNo = number, .bVisible = true, .szName = std::string(GROUP_NAME), .bGroup = true, .nRefNo = number});
    own.Save(GetMyPhoneBookPath(folder));
    common.Save(folder / "ExPhoneBook.menu");
}

}  // namespace

std::string User::Address() const {
    return ComposeAddress(id, DOMAIN_NAME);
}

CPhone::CPhone(const User& user) : address(user.Address()), name(user.name) {
    WriteBooks(Folder());
}

void CPhone::Start() {
    // A phone that is already running is restarted: the old logic must be gone before a new one
    // uses the same folder and devices.
    Exit();
    SetUserId(address);
    SetClientName(name);
    const PhoneViews views{menu, talk, callPopup, filePopup, missedPopup, recordPopup, dialogs, desktop};
    m_logic = std::make_unique<CDialogMenu>(clock, devices, views, Folder());
    if (!m_logic->OnInitDialog()) throw std::runtime_error(name + " does not start");
    devices.captures = 0;  // The camera has been tried.
    Settle();
}

void CPhone::Exit() {
    dialogs.chats.clear();
    m_logic.reset();
    Settle();
}

Texts CPhone::History() const {
    // Indexed by nKind; at() throws beyond 4. An item of kind 2 with 65 seconds becomes
    // "incoming", the name and "65s".
    constexpr std::array KINDS{"", "outgoing", "incoming", "unanswered", "missed"};
    CFileHistory file;
    file.Load(GetHistoryPath(Folder()));
    Texts lines;
    // The number of lines so far is also the index of the next item.
    while (const std::optional<T_HISTORY_ITEM> item = file.GetItem(static_cast<int>(lines.size()))) {
        lines.push_back(Format("%s %s", KINDS.at(item->nKind), item->szName.c_str()));
        if (item->nDuration != 0) lines.back() += Format(" %ds", item->nDuration);
    }
    return lines;
}

// A button that the logic has never enabled or disabled counts as enabled, since the lookup adds
// it as false.
bool CPhone::CanPress(MenuButton button) {
    // The popup's button gives the same command.
    return !menu.disabled[button] || (button == IDC_MENU_FILE_TRANSFER && filePopup.mode == POPUP_MODE_FILE_REQUEST);
}

void CPhone::Press(MenuButton button) {
    if (!CanPress(button))
        throw std::runtime_error(Format("%s cannot press %d in state %d", name.c_str(), button, State()));
    m_logic->OnCommand(button);
    Settle();
}

void CPhone::AnswerQuestions(bool yes) {
    dialogs.Answer(yes);
    Settle();
}

void CPhone::Choose(Text caption, MenuButton book) {
    // The book has to be opened first: its page brings the captions that are searched next, and
    // the position found there is what OnMainButton() takes.
    m_logic->OnCommand(book);
    const auto button = std::ranges::find(menu.page.main, caption, &PageButton::caption);
    if (button == menu.page.main.end()) throw std::runtime_error("the page lacks " + std::string(caption));
    m_logic->OnMainButton(static_cast<int>(button - menu.page.main.begin()), ChosenBy::Click);
}

void CPhone::Dial(Text caption, MenuButton book) {
    Choose(caption, book);
    Press(IDC_MENU_TALK);
}

}  // namespace mirvale::test

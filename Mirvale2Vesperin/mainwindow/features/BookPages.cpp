/*
 * Builds the page of buttons for the own or the common phone book and turns a press on a button
 * into the shared selection, which chat and file transfer read. Each action first changes the
 * selection and the indices for folder, page and emphasised button, and then calls Refresh, which
 * builds the whole page anew and hands it to the view if it differs from the last one. Presses are
 * checked against that last page, so a position means what the user saw.
 */
#include "Mirvale2Vesperin/mainwindow/features/BookPages.h"

#include "Mirvale2Vesperin/mainwindow/PhoneLog.h"
#include "shared/Strings.h"

namespace mirvale {
namespace {

constexpr Text TOP_TITLE = "トップ";
// Counted in code page 932, where a kanji takes two bytes, so six of them fill a line.
constexpr std::size_t CAPTION_LINE_BYTES = 12;
constexpr int BUTTONS_IN_A_ROW = 5;

using Look = PageButton::Look;

std::string WithoutLineBreaks(Text text) {
    std::string joined(text);
    std::erase_if(joined, [](char c) { return c == '\r' || c == '\n'; });
    return joined;
}

// A name with an early line break of its own is left as it is.
std::string BreakCaption(Text name) {
    const Text head = CutToCp932Size(name, CAPTION_LINE_BYTES);
    if (head == name || head.find('\n') != Text::npos) return std::string(name);
    // A break further on is dropped in favour of one at the limit: eight kanji, 16 bytes, become
    // six, the break and two.
    std::string caption = WithoutLineBreaks(name);
    return caption.insert(CutToCp932Size(caption, CAPTION_LINE_BYTES).size(), "\r\n");
}

bool IsChoosable(std::span<const PageButton> buttons, int position) {
    return position >= 0 && position < std::ssize(buttons) && buttons[position].look != Look::Hidden &&
           buttons[position].enabled;
}

}  // namespace

void CBookPages::ShowBook(bool myBook) {
    // Naming one field sets the others to their defaults, so names and addresses chosen earlier
    // are gone too.
    m_selection = {.m_bMyPhoneBook = myBook};
    m_nGroup = m_nPage = 0;
    m_nExGroup.reset();
    m_nMainIndex = m_nSubIndex = -1;
    Refresh();
}

void CBookPages::TurnPage(int step) {
    if (!m_selection.m_bMyPhoneBook) return;
    // May step outside the book here; ShowMyPhonePage brings it back into range. What was chosen
    // stays chosen, only its emphasis goes.
    m_nPage += step;
    m_nMainIndex = -1;
    Refresh();
}

void CBookPages::Refresh() {
    BookPage page = m_selection.m_bMyPhoneBook ? ShowMyPhonePage() : ShowExPhonePage();
    if (m_nMainIndex >= 0) page.main[m_nMainIndex].emphasised = true;
    if (m_nSubIndex >= 0) page.sub[m_nSubIndex].emphasised = true;
    if (page == m_page) return;
    m_page = std::move(page);
    m_views.menu.ShowPage(m_page);
}

BookPage CBookPages::ShowMyPhonePage() {
    m_arrPageEntry.clear();
    std::ranges::copy_if(m_myPhoneBook.m_arrPhone, std::back_inserter(m_arrPageEntry),
                         [this](const T_MY_PHONE& entry) { return entry.bVisible && entry.nParentNo == m_nGroup; });
    const int count = static_cast<int>(m_arrPageEntry.size());
    // Taking one off keeps an exactly full page from being followed by an empty one, and an empty
    // folder still has page 0.
    const int lastPage = std::max(count - 1, 0) / BookPage::MAIN_BUTTONS;
    m_nPage = std::clamp(m_nPage, 0, lastPage);

    BookPage page{.book = BookPage::Book::Own,
                  .title = m_selection.m_strSelGroup.empty() ? std::string(TOP_TITLE) : m_selection.m_strSelGroup,
                  .canGoBack = m_nPage > 0,
                  .canGoOn = m_nPage<lastPage, .canGoToTop = m_nPage> 0 || m_nGroup != 0};
    const int first = m_nPage * BookPage::MAIN_BUTTONS;
    for (int position = 0; position < std::min(BookPage::MAIN_BUTTONS, count - first); ++position) {
        const T_MY_PHONE& entry = m_arrPageEntry[first + position];
        std::vector<std::string> addresses;
        m_myPhoneBook.GetMirvaleAddress(m_nGroup, entry.nNo, addresses);
        page.main[position] = EntryButton(entry, addresses);
    }
    return page;
}

BookPage CBookPages::ShowExPhonePage() const {
    if (m_me.m_strMyName.empty()) return {};
    BookPage page{.book = BookPage::Book::Common};
    for (int position = 0; position < BookPage::MAIN_BUTTONS; ++position) {
        // A missing entry leaves its place blank, so that the later ones stay put, as
        // SelectMainButton looks an entry up by its position.
        const std::optional<T_EX_PHONE> entry = m_exPhoneBook.GetBookItem(0, position);
        if (!entry) continue;
        PageButton& button = page.main[position] = ExButton(*entry);
        if (button.look == Look::Folder && position >= BUTTONS_IN_A_ROW) button.look = Look::LowerFolder;
    }
    if (m_nExGroup) FillSubButtons(page, *m_nExGroup);
    return page;
}

// Every entry of the folder takes a place, also one that is not shown there.
void CBookPages::FillSubButtons(BookPage& page, int folder) const {
    int position = 0;
    for (const T_EX_PHONE& entry : m_exPhoneBook.m_arrPhone) {
        if (entry.nParentNo != folder) continue;
        if (!entry.bFolder) page.sub[position] = ExButton(entry);
        if (++position == BookPage::SUB_BUTTONS) break;
    }
    page.subBaseShown = position > 0;
}

PageButton CBookPages::ExButton(const T_EX_PHONE& entry) const {
    std::vector<std::string> addresses;
    m_exPhoneBook.GetMirvaleAddress(entry.nParentNo, entry.nNo, addresses);
    // Compared before the user's address is taken out: an entry for the user alone is disabled,
    // while a group with the user in it stays usable and shows the presence of the others.
    const bool isMe = addresses == std::vector{m_me.m_strMyAddress};
    std::erase(addresses, m_me.m_strMyAddress);
    PageButton button = EntryButton(entry, addresses);
    button.enabled = !isMe;
    return button;
}

PageButton CBookPages::EntryButton(const T_BOOK_ENTRY& entry, std::span<const std::string> addresses) const {
    if (!entry.bVisible) return {};
    if (entry.bFolder) return {.look = Look::Folder, .caption = BreakCaption(entry.szName)};
    const bool present =
        std::ranges::any_of(addresses, [this](Text address) { return m_peers.Find(address).has_value(); });
    return {.look = Look::User,
            .caption = BreakCaption(entry.szName),
            .presence = present ? PageButton::Presence::Present : PageButton::Presence::Absent};
}

void CBookPages::SelectMainButton(int position, ChosenBy how) {
    if (!IsChoosable(m_page.main, position)) return;
    if (how == ChosenBy::Click) LogButton(WithoutLineBreaks(m_page.main[position].caption));
    m_nMainIndex = position;
    m_nSubIndex = -1;
    if (m_selection.m_bMyPhoneBook) {
        // The entry is passed by reference into m_arrPageEntry, which Refresh clears, so Refresh
        // has to wait until the choice is made.
        ChooseInMyBook(m_arrPageEntry[m_nPage * BookPage::MAIN_BUTTONS + position]);
    } else if (const std::optional<T_EX_PHONE> entry = m_exPhoneBook.GetBookItem(0, position)) {
        ChooseInExBook(*entry);
    }
    Refresh();
}

void CBookPages::ChooseInMyBook(const T_MY_PHONE& entry) {
    m_selection.m_strSelName = entry.bFolder ? "" : StripCrLfTab(entry.szName);
    m_selection.m_arrSelected.clear();
    m_selection.m_bGroupChosen = false;
    // Has to come before m_nGroup moves into the folder, since it names the one where the entry
    // itself lies.
    m_myPhoneBook.GetMirvaleAddress(m_nGroup, entry.nNo, m_selection.m_arrSelected);
    if (!entry.bFolder) return;
    m_selection.m_strSelGroup = StripCrLfTab(entry.szName);
    m_nGroup = entry.nFolderNo;
    m_nPage = 0;
    // The position belonged to the page just left and would emphasise an unrelated entry of the
    // folder.
    m_nMainIndex = -1;
}

void CBookPages::ChooseInExBook(const T_EX_PHONE& entry) {
    m_selection = {};
    (entry.bFolder ? m_selection.m_strSelGroup : m_selection.m_strSelName) = StripCrLfTab(entry.szName);
    m_nExGroup = entry.bFolder ? std::optional(entry.nFolderNo) : std::nullopt;
    m_exPhoneBook.GetMirvaleAddress(0, entry.nNo, m_selection.m_arrSelected);
    LeaveMeOut();
}

// A group of the common book lists its members, the user among them; a call to oneself would come back as missed.
void CBookPages::LeaveMeOut() {
    // Counted with the user still in it, so a group of the user and one other remains a group
    // though one address is left.
    m_selection.m_bGroupChosen = m_selection.m_arrSelected.size() > 1;
    std::erase(m_selection.m_arrSelected, m_me.m_strMyAddress);
}

void CBookPages::SelectSubButton(int position, ChosenBy how) {
    if (!m_nExGroup || !IsChoosable(m_page.sub, position)) return;
    const std::string name = StripCrLfTab(m_page.sub[position].caption);
    if (how == ChosenBy::Click) WriteLogOPE("サブ選択画面", name);
    m_nSubIndex = position;
    m_selection.m_strSelName = name;
    // Or the call would go to whoever was chosen before.
    m_selection.m_arrSelected.clear();
    // The position serves as the entry's number, which holds only while FillSubButtons gives every
    // entry of the folder a place, in order.
    const bool found = m_exPhoneBook.GetMirvaleAddress(*m_nExGroup, position, m_selection.m_arrSelected);
    LeaveMeOut();
    Refresh();
    if (!found) m_views.dialogs.ShowWarning("専用電話帳アドレス取得失敗");
}

}  // namespace mirvale

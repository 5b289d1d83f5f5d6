/*
 * Keeps two lists of the own book in step: the users, which carry the addresses, and the tree
 * entries, which point at a user through nRefNo. A change to a present user goes from the address
 * to the user and on to the entry. Where an entry is added, moved or removed, the visible flag of
 * the folder concerned is worked out again afterwards. Everything happens in memory until
 * SaveMyPhoneBook writes the whole book.
 */
#include "MirvaleCommon/books/BookEditing.h"

#include "shared/Paths.h"
#include "shared/Settings.h"

namespace mirvale {
namespace {

bool IsShownIn(const T_MY_PHONE& entry, int folder) {
    return entry.bVisible && !entry.bGroup && entry.nParentNo == folder;
}

auto FindUser(auto& book, Text address) {
    return std::ranges::find(book.m_arrUser, address, &T_MY_USER::szAddress);
}

// Level 0 gives end(), because the top level has no entry of its own. Renaming it or updating its
// visibility therefore does nothing.
auto FindFolder(auto& book, int folder) {
    return std::ranges::find_if(book.m_arrPhone, [&](const T_MY_PHONE& entry) {
        return folder > 0 && entry.bFolder && entry.nFolderNo == folder;
    });
}

// The end of m_arrPhone stands for an unknown address as well as for a user without an entry.
// Whoever gets a real entry knows that FindUser will succeed for the same address.
auto FindEntry(CMyPhoneBook& book, Text address) {
    const auto user = FindUser(book, address);
    if (user == book.m_arrUser.end()) return book.m_arrPhone.end();
    return std::ranges::find_if(book.m_arrPhone,
                                [&](const T_MY_PHONE& entry) { return !entry.bGroup && entry.nRefNo == user->nNo; });
}

void UpdateFolderVisibility(CMyPhoneBook& book, int folder) {
    const auto found = FindFolder(book, folder);
    if (found == book.m_arrPhone.end()) return;
    found->bVisible =
        std::ranges::any_of(book.m_arrPhone, [&](const T_MY_PHONE& entry) { return IsShownIn(entry, folder); });
}

}  // namespace

bool HasPhoneBookAddress(const CMyPhoneBook& book, Text address) {
    return FindUser(book, address) != book.m_arrUser.end();
}

std::vector<BookUser> ListPhoneBookUsers(const CMyPhoneBook& book, int folder) {
    std::vector<BookUser> users;
    for (const T_MY_PHONE& entry : book.m_arrPhone) {
        if (!IsShownIn(entry, folder)) continue;
        const auto user = std::ranges::find(book.m_arrUser, entry.nRefNo, &T_MY_USER::nNo);
        users.push_back({.address = user == book.m_arrUser.end() ? "" : user->szAddress, .name = entry.szName});
    }
    return users;
}

std::string GetFolderName(const CMyPhoneBook& book, int folder) {
    const auto found = FindFolder(book, folder);
    return found == book.m_arrPhone.end() ? "" : found->szName;
}

void SetFolderName(CMyPhoneBook& book, int folder, Text name) {
    const auto found = FindFolder(book, folder);
    if (found != book.m_arrPhone.end()) found->szName = name;
}

bool AddPhoneBookEntry(CMyPhoneBook& book, int folder, Text address, Text name) {
    // The limit counts bytes of code page 932, not characters. An address is refused rather than
    // cut, since a shortened one would name somebody else.
    if (address.empty() || Cp932Size(address) > T_MY_USER::MAX_ADDRESS) return false;
    if (HasPhoneBookAddress(book, address)) return false;

    T_MY_PHONE entry;
    T_MY_USER user;
    book.NewUser(entry, user);
    user.szAddress = address;
    user.szName = entry.szName = CutToCp932Size(name, T_MY_USER::MAX_NAME);
    entry.nParentNo = folder;
    book.m_arrUser.push_back(std::move(user));
    book.m_arrPhone.push_back(std::move(entry));
    UpdateFolderVisibility(book, folder);
    return true;
}

void ChangePhoneBookEntry(CMyPhoneBook& book, Text address, const BookUser& changed) {
    const auto entry = FindEntry(book, address);
    if (entry == book.m_arrPhone.end()) return;
    // Both lookups go by the old address, so they have to be done before szAddress is overwritten.
    const auto user = FindUser(book, address);
    user->szAddress = changed.address;
    user->szName = entry->szName = changed.name;
}

void MovePhoneBookEntry(CMyPhoneBook& book, Text address, int folder) {
    const auto entry = FindEntry(book, address);
    if (entry == book.m_arrPhone.end()) return;
    // The old folder has to be noted before it is overwritten. If the only visible entry of folder
    // 2 moves to folder 5, then 2 becomes hidden and 5 visible.
    const int source = entry->nParentNo;
    entry->nParentNo = folder;
    UpdateFolderVisibility(book, source);
    UpdateFolderVisibility(book, folder);
}

void RemovePhoneBookEntry(CMyPhoneBook& book, Text address) {
    const auto entry = FindEntry(book, address);
    if (entry == book.m_arrPhone.end()) return;
    // Copied because erasing makes the iterator invalid. The user can still be found by address
    // afterwards, as only m_arrPhone has changed by then.
    const int folder = entry->nParentNo;
    book.m_arrPhone.erase(entry);
    book.m_arrUser.erase(FindUser(book, address));
    UpdateFolderVisibility(book, folder);
}

void OrderPhoneBookEntries(CMyPhoneBook& book, std::span<const std::string> addresses) {
    // Each rotation takes one entry to the very end and closes the gap. With entries A B C D and
    // the addresses of C and A, the order becomes A B D C and then B D C A.
    for (const std::string& address : addresses) {
        const auto entry = FindEntry(book, address);
        if (entry != book.m_arrPhone.end()) std::rotate(entry, entry + 1, book.m_arrPhone.end());
    }
}

bool SaveMyPhoneBook(const CMyPhoneBook& book) {
    return book.Save(GetMyPhoneBookPath(GetDataFolderPath()));
}

}  // namespace mirvale

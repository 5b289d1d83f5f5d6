// The changes that the phone makes to the own book, each of which keeps its users, entries and folders in step.
// A folder is named by its number, and 0 is the top level. None of the changes saves. UI thread only.
#pragma once

#include <span>

#include "MirvaleCommon/books/MyPhoneBook.h"

namespace mirvale {

struct BookUser {
    std::string address;
    std::string name;

    bool operator==(const BookUser&) const = default;
};

// Upper and lower case differ.
bool HasPhoneBookAddress(const CMyPhoneBook& book, Text address);

// The users that a folder shows, in their order.
std::vector<BookUser> ListPhoneBookUsers(const CMyPhoneBook& book, int folder);

// Empty for a folder that the book lacks.
std::string GetFolderName(const CMyPhoneBook& book, int folder);
void SetFolderName(CMyPhoneBook& book, int folder, Text name);

// Refuses an address that is empty, too long for the file or in the book already. A long name is cut.
bool AddPhoneBookEntry(CMyPhoneBook& book, int folder, Text address, Text name);

// These pass over an address that is not in the book. A folder is visible for as long as it shows a user.
void ChangePhoneBookEntry(CMyPhoneBook& book, Text address, const BookUser& changed);
void MovePhoneBookEntry(CMyPhoneBook& book, Text address, int folder);
void RemovePhoneBookEntry(CMyPhoneBook& book, Text address);
// Puts these users' entries behind all others, in this order.
void OrderPhoneBookEntries(CMyPhoneBook& book, std::span<const std::string> addresses);

// To its place in the data folder.
bool SaveMyPhoneBook(const CMyPhoneBook& book);

}  // namespace mirvale

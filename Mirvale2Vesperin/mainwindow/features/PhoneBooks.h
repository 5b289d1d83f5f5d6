// The two phone books and their files in the data folder. UI thread only.
#pragma once

#include "MirvaleCommon/books/ExPhoneBook.h"
#include "MirvaleCommon/books/MyPhoneBook.h"

namespace mirvale {

class CPhoneBooks {
public:
    explicit CPhoneBooks(Path dataFolder) : m_dataFolder(std::move(dataFolder)) {}

    // The own book is made anew when there is none that can be read. The common book is the administrator's, and is
    // only ever read.
    void Load();
    void SaveMyPhoneBook() const;

    CMyPhoneBook m_myPhoneBook;
    CExPhoneBook m_exPhoneBook;

private:
    bool SetAsideUnreadableBook(const Path& path) const;

    const Path m_dataFolder;
    bool m_bMaySave = false;
};

}  // namespace mirvale

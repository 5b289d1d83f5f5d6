// The selection screen's logic: which part of which phone book is shown, and what the user has chosen in it.
// UI thread only.
#pragma once

#include "Mirvale2Vesperin/mainwindow/Peers.h"
#include "Mirvale2Vesperin/mainwindow/PhoneViews.h"
#include "Mirvale2Vesperin/mainwindow/Profile.h"
#include "Mirvale2Vesperin/mainwindow/Selection.h"
#include "MirvaleCommon/books/ExPhoneBook.h"
#include "MirvaleCommon/books/MyPhoneBook.h"

namespace mirvale {

class CBookPages {
public:
    CBookPages(const CMyPhoneBook& myBook, const CExPhoneBook& exBook, const CPeers& peers, const Profile& me,
               Selection& selection, const PhoneViews& views)
        : m_myPhoneBook(myBook),
          m_exPhoneBook(exBook),
          m_peers(peers),
          m_me(me),
          m_selection(selection),
          m_views(views) {}

    // The top of the own or of the common book, with nothing chosen.
    void ShowBook(bool myBook);
    void TurnPage(int step);
    // After a change in a book or in somebody's presence.
    void Refresh();

    void SelectMainButton(int position, ChosenBy how);
    void SelectSubButton(int position, ChosenBy how);

private:
    BookPage ShowMyPhonePage();
    BookPage ShowExPhonePage() const;
    void FillSubButtons(BookPage& page, int folder) const;
    PageButton ExButton(const T_EX_PHONE& entry) const;
    PageButton EntryButton(const T_BOOK_ENTRY& entry, std::span<const std::string> addresses) const;
    void ChooseInMyBook(const T_MY_PHONE& entry);
    void ChooseInExBook(const T_EX_PHONE& entry);
    void LeaveMeOut();

    const CMyPhoneBook& m_myPhoneBook;
    const CExPhoneBook& m_exPhoneBook;
    const CPeers& m_peers;
    const Profile& m_me;
    Selection& m_selection;
    const PhoneViews& m_views;

    BookPage m_page;
    std::vector<T_MY_PHONE> m_arrPageEntry;  // the visible entries of the own book's open folder
    int m_nGroup = 0;                        // that folder; 0 is the top
    int m_nPage = 0;
    std::optional<int> m_nExGroup;  // the common book's open folder
    int m_nMainIndex = -1;
    int m_nSubIndex = -1;
};

}  // namespace mirvale

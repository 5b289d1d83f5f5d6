#include "Mirvale2Vesperin/mainwindow/features/PhoneBooks.h"

#include "Mirvale2Vesperin/mainwindow/PhoneLog.h"
#include "shared/Paths.h"

namespace mirvale {

void CPhoneBooks::Load() {
    const Path commonBook = m_dataFolder / "ExPhoneBook.menu";
    if (FileExists(commonBook) && !m_exPhoneBook.Load(commonBook)) m_exPhoneBook.Init();

    const Path path = GetMyPhoneBookPath(m_dataFolder);
    m_bMaySave = m_myPhoneBook.Load(path);
    if (m_bMaySave) return;
    m_bMaySave = PathIsMissing(path) || SetAsideUnreadableBook(path);
    m_myPhoneBook.NewBook();
    SaveMyPhoneBook();
}

// It may only have been written with another key, and is the user's one list of people.
bool CPhoneBooks::SetAsideUnreadableBook(const Path& path) const {
    Path aside;
    for (int number = 1; aside.empty() || FileExists(aside); ++number)
        aside = Format("%s.unreadable%d", path.c_str(), number);
    std::error_code error;
    std::filesystem::rename(path, aside, error);
    LogFailure("OnInitDialog", "電話帳を読み込めませんでした。", (error ? path : aside).native());
    return !error;
}

void CPhoneBooks::SaveMyPhoneBook() const {
    if (m_bMaySave) m_myPhoneBook.Save(GetMyPhoneBookPath(m_dataFolder));
}

}  // namespace mirvale

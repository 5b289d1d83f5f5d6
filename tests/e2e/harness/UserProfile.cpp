/*
 * Writes the files that a phone reads, under a home folder of its own, and reads back its log and
 * history. The constructor opens the account, then lays down the gateway list, the documents
 * folder and the first settings. Set and Get open the settings file anew each time. The personal
 * phone book is loaded, extended and saved whole, while the common one is built from nothing at
 * each call.
 */
#include "tests/e2e/harness/UserProfile.h"

#include <QSettings>

#include "MirvaleCommon/books/BookEditing.h"
#include "MirvaleCommon/books/ExPhoneBook.h"
#include "platform/DataProtection.h"
#include "shared/Paths.h"

namespace mirvale::test {
namespace {

// "USER_ID" becomes "SETTING/USER_ID", while "CHAT/CHAT_FONT_HEIGHT" has its group already and
// stays as it is.
QString FullKey(Text key) {
    return (key.find('/') == Text::npos ? "SETTING/" : "") + QString::fromUtf8(key);
}

}  // namespace

CUserProfile::CUserProfile(Path home, const Person& person, const CTestGateway& gateway) : m_home(std::move(home)) {
    gateway.AddUser(person.Address(), person.name);
    PutFile(DataFolder() / "MirvaleGateway.lst", gateway.ListLine() + "\r\n");
    PutFile(m_home / ".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + Documents().string() + "\"\n");
    CreateDirectories(Documents());
    Set("GATEWAY_ENABLE", "1");
    Set("USER_ID", person.Address());
    Set("CLIENT_NAME", person.name);
    Set("BOOT_COUNT", "1");
    SetPassword(CTestGateway::PASSWORD);
}

void CUserProfile::Set(Text key, Text value) const {
    // The QSettings object lives for this statement only, and its destructor writes pending
    // changes, so the file is up to date before a phone is started.
    QSettings(SettingsFile().c_str(), QSettings::IniFormat).setValue(FullKey(key), QString::fromUtf8(value));
}

std::string CUserProfile::Get(Text key) const {
    return QSettings(SettingsFile().c_str(), QSettings::IniFormat).value(FullKey(key)).toString().toStdString();
}

// The key that protects it has to be this user's.
void CUserProfile::SetPassword(Text password) const {
    constexpr const char* CONFIG_HOME = "XDG_CONFIG_HOME";
    // The environment belongs to the whole process, so the old value is put back right after use
    // and before stored.value() can throw. A null array means that the variable was not set, and
    // it is then removed again instead of being left empty.
    const QByteArray own = qgetenv(CONFIG_HOME);
    qputenv(CONFIG_HOME, (m_home / ".config").c_str());
    const std::optional<std::string> stored = ProtectText(password);
    own.isNull() ? qunsetenv(CONFIG_HOME) : qputenv(CONFIG_HOME, own);
    Set("USER_PW", stored.value());
}

void CUserProfile::AddToBook(const Person& other) const {
    const Path path = GetMyPhoneBookPath(DataFolder());
    CMyPhoneBook book;
    // A book that is missing or cannot be loaded is replaced by a new one; otherwise the entries
    // of earlier calls are kept.
    if (PathIsMissing(path) || !book.Load(path)) book.NewBook();
    AddPhoneBookEntry(book, 0, other.Address(), other.name);
    if (!book.Save(path)) throw std::runtime_error("cannot write " + path.string());
}

void CUserProfile::HandOutCommonBook(const std::vector<Person>& members) const {
    constexpr int FOLDER_NO = 1;
    CExPhoneBook book;
    book.m_szDomain = HOME_DOMAIN;
    book.m_arrPhone = {
        {.nNo = 0, .bVisible = true, .szName = std::string(COMMON_FOLDER), .bFolder = true, .nFolderNo = FOLDER_NO},
        {.nNo = 1, .bVisible = true, .szName = std::string(COMMON_GROUP), .bGroup = true}};
    T_EX_GROUP& group = book.m_arrGroup.emplace_back();
    for (const Person& member : members) {
        // One number ties a member together: the user record, the place in the group and the
        // reference in the book entry. Two members get 0 and 1 and leave nMemberCount at 2. The
        // at() below throws if the group has no room for another.
        const std::uint32_t no = group.nMemberCount++;
        const std::string name(member.name);
        group.nMemberNo.at(no) = no;
        book.m_arrUser.push_back({.nNo = no, .szUserId = std::string(member.user), .szName = name});
        book.m_arrPhone.push_back({.nParentNo = FOLDER_NO, .nNo = no, .bVisible = true, .szName = name, .nRefNo = no});
    }
    if (!book.Save(DataFolder() / "ExPhoneBook.menu")) throw std::runtime_error("cannot write the common book");
}

std::string CUserProfile::Log() const {
    return FromCp932(FileContent(Documents() / "Mirvale2Vesperin.log"));
}

std::string CUserProfile::History() const {
    return FromCp932(FileContent(GetHistoryPath(DataFolder())));
}

}  // namespace mirvale::test

#include "MirvaleCommon/books/MyPhoneBook.h"

#include "MirvaleCommon/books/BinaryLists.h"
#include "MirvaleCommon/books/BookFile.h"

namespace mirvale {
namespace {

constexpr Text MAGIC = "MirvaleMyPhoneBook";
constexpr std::int32_t VERSION = 100;
constexpr std::uint32_t FIRST_USER_NO = 101;
constexpr std::size_t USER_RESERVED = 2;
constexpr std::size_t GROUP_NAME_FIELD = 68;

T_MY_USER ReadUser(CByteReader& in) {
    T_MY_USER user{.nNo = in.U32(),
                   .nSpare = in.I32(),
                   .szAddress = in.FixedString(T_MY_USER::MAX_ADDRESS + 1),
                   .szName = in.FixedString(T_MY_USER::MAX_NAME + 1)};
    in.Skip(USER_RESERVED);
    return user;
}

void WriteUser(CByteWriter& out, const T_MY_USER& user) {
    out.U32(user.nNo).I32(user.nSpare).FixedString(user.szAddress, T_MY_USER::MAX_ADDRESS + 1);
    out.FixedString(user.szName, T_MY_USER::MAX_NAME + 1).Zeros(USER_RESERVED);
}

T_MY_GROUP ReadGroup(CByteReader& in) {
    return {.nNo = in.U32(),
            .szName = in.FixedString(GROUP_NAME_FIELD),
            .nSpare = in.I32(),
            .bySpare = ReadRawBytes<sizeof T_MY_GROUP::bySpare>(in)};
}

void WriteGroup(CByteWriter& out, const T_MY_GROUP& group) {
    out.U32(group.nNo).FixedString(group.szName, GROUP_NAME_FIELD).I32(group.nSpare).Append(group.bySpare);
}

T_MY_PHONE ReadEntry(CByteReader& in) {
    return {ReadBookEntry(in), ReadRawBytes<sizeof T_MY_PHONE::bySpare>(in)};
}

// The entries of every other version end before the spare bytes.
T_MY_PHONE ReadShortEntry(CByteReader& in) {
    return {ReadBookEntry(in)};
}

void WriteEntry(CByteWriter& out, const T_MY_PHONE& entry) {
    WriteBookEntry(out, entry);
    out.Append(entry.bySpare);
}

}  // namespace

void CMyPhoneBook::Init() {
    m_strMagic = MAGIC;
    m_nVersion = VERSION;
    m_arrUser.clear();
    m_arrGroup.clear();
    m_arrPhone.clear();
}

void CMyPhoneBook::NewBook() {
    Init();
    for (int i = 1; i <= DEFAULT_FOLDER_COUNT; ++i) {
        const auto no = static_cast<std::uint32_t>(i);
        m_arrGroup.push_back({.nNo = no, .szName = Format("Group%02d", i)});
        m_arrPhone.push_back(
            {{.nNo = no, .szName = Format("グループ%02d", i), .bFolder = true, .bGroup = true, .nFolderNo = i}});
    }
}

void CMyPhoneBook::NewUser(T_MY_PHONE& entry, T_MY_USER& user) const {
    const std::uint32_t no = std::max(HighestEntryNo() + 1, FIRST_USER_NO);
    entry = {{.nNo = no, .bVisible = true, .nRefNo = no}};
    user = {.nNo = no};
}

void CMyPhoneBook::NewGroup(T_MY_PHONE& entry, T_MY_GROUP& group) const {
    const std::uint32_t no = HighestEntryNo() + 1;
    entry = {{.nParentNo = static_cast<std::int32_t>(no),
              .nNo = no,
              .bVisible = true,
              .bFolder = true,
              .bGroup = true,
              .nRefNo = no}};
    group = {.nNo = no};
}

std::uint32_t CMyPhoneBook::HighestEntryNo() const {
    return m_arrPhone.empty() ? 0 : std::ranges::max_element(m_arrPhone, {}, &T_MY_PHONE::nNo)->nNo;
}

std::optional<T_MY_PHONE> CMyPhoneBook::GetBookItem(std::uint32_t parentNo, std::uint32_t no) const {
    return FindBookEntry(m_arrPhone, parentNo, no);
}

std::string CMyPhoneBook::GetName(Text address) const {
    const auto user = std::ranges::find(m_arrUser, address, &T_MY_USER::szAddress);
    return user == m_arrUser.end() ? std::string() : user->szName;
}

bool CMyPhoneBook::GetMirvaleAddress(std::uint32_t parentNo, std::uint32_t no,
                                     std::vector<std::string>& addresses) const {
    const std::optional<T_MY_PHONE> entry = GetBookItem(parentNo, no);
    if (!entry) return false;
    addresses.clear();
    if (entry->bFolder || entry->bGroup) return false;
    const auto user = std::ranges::find(m_arrUser, entry->nRefNo, &T_MY_USER::nNo);
    if (user != m_arrUser.end()) addresses.push_back(user->szAddress);
    return !addresses.empty();
}

bool CMyPhoneBook::Save(const Path& path) const {
    // Not the two members: after a failed Load they hold whatever that file had.
    CByteWriter out;
    out.FixedString(MAGIC, BOOK_MAGIC_FIELD).I32(VERSION);
    WriteList(out, m_arrUser, WriteUser);
    WriteList(out, m_arrGroup, WriteGroup);
    WriteList(out, m_arrPhone, WriteEntry);
    return WriteBookFile(path, out.Release());
}

bool CMyPhoneBook::Load(const Path& path) {
    Init();
    const std::optional<Bytes> image = ReadBookFile(path);
    if (!image) return false;

    CByteReader in(*image);
    m_strMagic = Trim(in.FixedString(BOOK_MAGIC_FIELD));
    if (m_strMagic != MAGIC) return false;
    const std::int32_t version = in.I32();
    return ReadList(in, m_arrUser, ReadUser) && ReadList(in, m_arrGroup, ReadGroup) &&
           ReadList(in, m_arrPhone, version == VERSION ? ReadEntry : ReadShortEntry);
}

}  // namespace mirvale

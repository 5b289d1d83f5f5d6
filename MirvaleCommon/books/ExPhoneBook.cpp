/*
 * Loads and saves the extension book as one image: a header, then six lists in a fixed order
 * without any directory, so reading and writing must follow the same sequence. Entries of the tree
 * refer to users and groups by number, and groups refer to their members in the same way. Lookups
 * by address use the user part, while GetMirvaleAddress goes the other way and composes addresses
 * from user identifiers and the book's domain.
 */
#include "MirvaleCommon/books/ExPhoneBook.h"

#include "MirvaleCommon/books/BinaryLists.h"
#include "MirvaleCommon/books/BookFile.h"
#include "shared/Address.h"

namespace mirvale {
namespace {

// Same layout, but its permit bytes mean nothing.
constexpr std::int32_t VERSION_WITHOUT_PERMITS = 1;

constexpr std::size_t HEADER1_FIELD = 7;
constexpr std::size_t HEADER2_FIELD = 65;
constexpr std::size_t TEXT_FIELD = 40;
constexpr std::size_t ID_FIELD = 33;
constexpr std::size_t NAME_FIELD = 65;
constexpr std::size_t USER_RESERVED = 1;
constexpr std::size_t GROUP_RESERVED = 2;

T_EX_MANAGER ReadManager(CByteReader& in) {
    return ReadRawBytes<sizeof(T_EX_MANAGER)>(in);
}

void WriteManager(CByteWriter& out, const T_EX_MANAGER& manager) {
    out.Append(manager);
}

std::string ReadText(CByteReader& in) {
    return in.FixedString(TEXT_FIELD);
}

void WriteText(CByteWriter& out, Text text) {
    out.FixedString(text, TEXT_FIELD);
}

T_EX_USER ReadUser(CByteReader& in) {
    T_EX_USER user{.nNo = in.U32(),
                   .nSpare = in.I32(),
                   .szUserId = in.FixedString(ID_FIELD),
                   .szName = in.FixedString(NAME_FIELD),
                   .byRecordPermit = in.U8()};
    in.Skip(USER_RESERVED);
    return user;
}

// The permit byte is still read, to keep the reader in step with the layout, and then replaced by
// 0.
T_EX_USER ReadUserWithoutPermit(CByteReader& in) {
    T_EX_USER user = ReadUser(in);
    user.byRecordPermit = 0;
    return user;
}

void WriteUser(CByteWriter& out, const T_EX_USER& user) {
    out.U32(user.nNo).I32(user.nSpare).FixedString(user.szUserId, ID_FIELD).FixedString(user.szName, NAME_FIELD);
    out.U8(user.byRecordPermit).Zeros(USER_RESERVED);
}

T_EX_GROUP ReadGroup(CByteReader& in) {
    T_EX_GROUP group{.nNo = in.U32(), .szGroupId = in.FixedString(ID_FIELD), .szName = in.FixedString(NAME_FIELD)};
    in.Skip(GROUP_RESERVED);
    group.nMemberCount = in.U32();
    // All ten places are in the file whatever the member count says, so the record keeps its size.
    for (std::uint32_t& no : group.nMemberNo) no = in.U32();
    return group;
}

void WriteGroup(CByteWriter& out, const T_EX_GROUP& group) {
    out.U32(group.nNo).FixedString(group.szGroupId, ID_FIELD).FixedString(group.szName, NAME_FIELD);
    out.Zeros(GROUP_RESERVED).U32(group.nMemberCount);
    for (const std::uint32_t no : group.nMemberNo) out.U32(no);
}

std::optional<std::string> UserPart(Text address) {
    std::string user, domain;
    return SplitAddress(address, user, domain) ? std::optional(user) : std::nullopt;
}

// What nRefNo means depends on bGroup: a user's number or a group's number. A folder, or a group
// that the book lacks, gives no numbers.
std::vector<std::uint32_t> MemberNumbers(const T_EX_PHONE& entry, const std::vector<T_EX_GROUP>& groups) {
    if (entry.bFolder) return {};
    if (!entry.bGroup) return {entry.nRefNo};
    const auto group = std::ranges::find(groups, entry.nRefNo, &T_EX_GROUP::nNo);
    if (group == groups.end()) return {};
    // The count comes from the file unchecked by ReadGroup. A count of 12 is taken as 10 here,
    // which keeps the range inside the array.
    const std::size_t count = std::min<std::size_t>(group->nMemberCount, T_EX_GROUP::MAX_MEMBERS);
    return {group->nMemberNo.begin(), group->nMemberNo.begin() + count};
}

}  // namespace

std::optional<T_EX_PHONE> CExPhoneBook::GetBookItem(std::uint32_t parentNo, std::uint32_t no) const {
    return FindBookEntry(m_arrPhone, parentNo, no);
}

// The result points into m_arrUser and holds only until that list changes. It is null both for an
// address that cannot be split and for an unknown user.
const T_EX_USER* CExPhoneBook::FindMember(Text address) const {
    const std::optional<std::string> id = UserPart(address);
    if (!id) return nullptr;
    const auto member = std::ranges::find(m_arrUser, *id, &T_EX_USER::szUserId);
    return member == m_arrUser.end() ? nullptr : &*member;
}

std::string CExPhoneBook::GetName(Text address) const {
    const T_EX_USER* member = FindMember(address);
    return member ? member->szName : std::string();
}

std::string CExPhoneBook::GetGroupName(Text address) const {
    // Without this, the fallback below would search for an empty identifier and could hit a group
    // that has none.
    if (address.empty()) return {};
    const std::string id = UserPart(address).value_or(std::string(address));
    const auto group = std::ranges::find(m_arrGroup, id, &T_EX_GROUP::szGroupId);
    return group == m_arrGroup.end() ? std::string() : group->szName;
}

// A known member of a version 1 book gives 0, not RECORD_PERMIT_UNKNOWN, which is kept for
// addresses that match no member.
std::uint8_t CExPhoneBook::GetRecordPermit(Text address) const {
    const T_EX_USER* member = FindMember(address);
    return member ? member->byRecordPermit : RECORD_PERMIT_UNKNOWN;
}

bool CExPhoneBook::GetMirvaleAddress(std::uint32_t parentNo, std::uint32_t no,
                                     std::vector<std::string>& addresses) const {
    const std::optional<T_EX_PHONE> entry = GetBookItem(parentNo, no);
    if (!entry) return false;
    addresses.clear();
    // Numbers without a user are passed over: a group of three with one unknown member gives two
    // addresses and still counts as a success.
    for (const std::uint32_t memberNo : MemberNumbers(*entry, m_arrGroup)) {
        const auto member = std::ranges::find(m_arrUser, memberNo, &T_EX_USER::nNo);
        if (member != m_arrUser.end()) addresses.push_back(ComposeAddress(member->szUserId, m_szDomain));
    }
    return !addresses.empty();
}

bool CExPhoneBook::Save(const Path& path) const {
    CByteWriter out;
    // The version is written as it was loaded. A version 1 book stays one, and its permits read as
    // 0 again next time.
    out.FixedString(MAGIC, BOOK_MAGIC_FIELD).I32(m_nVersion);
    out.FixedString(m_strHeader1, HEADER1_FIELD).I32(m_nHeader).FixedString(m_strHeader2, HEADER2_FIELD);
    // Unlike the texts around them, these two are kept as arrays of their full size.
    WriteFullField(out, m_szDomain, TEXT_FIELD);
    WriteFullField(out, m_szHeader3, TEXT_FIELD);
    out.I32(m_nPortControl).I32(m_nPortAudio).I32(m_nPortImage).I32(m_nPortStatus);
    WriteList(out, m_arrManager1, WriteManager);
    WriteList(out, m_arrManager2, WriteManager);
    WriteList(out, m_arrText, WriteText);
    WriteList(out, m_arrUser, WriteUser);
    WriteList(out, m_arrGroup, WriteGroup);
    WriteList(out, m_arrPhone, WriteBookEntry);
    return WriteBookFile(path, out.Release());
}

bool CExPhoneBook::Load(const Path& path) {
    // Starts from the defaults, so a failed load never leaves parts of the previous book behind.
    Init();
    const std::optional<Bytes> image = ReadBookFile(path);
    if (!image) return false;

    CByteReader in(*image);
    // The chain runs from left to right and stops at the first failure. ReadHeader has to come
    // first also because m_nVersion picks the reader for the users.
    return ReadHeader(in) && ReadList(in, m_arrManager1, ReadManager) && ReadList(in, m_arrManager2, ReadManager) &&
           ReadList(in, m_arrText, ReadText) &&
           ReadList(in, m_arrUser, m_nVersion == VERSION_WITHOUT_PERMITS ? ReadUserWithoutPermit : ReadUser) &&
           ReadList(in, m_arrGroup, ReadGroup) && ReadList(in, m_arrPhone, ReadBookEntry);
}

bool CExPhoneBook::ReadHeader(CByteReader& in) {
    m_strMagic = Trim(in.FixedString(BOOK_MAGIC_FIELD));
    // Checked before anything else is taken over, so that the rest of a file of another kind is
    // not read as a header.
    if (m_strMagic != MAGIC) return false;

    // A number that the file does not reach keeps its default.
    const auto readNumber = [&in](std::int32_t& number) {
        // Ok() is asked after the read. If the file ends right behind the control port, that port
        // has the file's value, the other three keep 9010, 9020 and 9030, and the load fails.
        if (const std::int32_t value = in.I32(); in.Ok()) number = value;
    };
    readNumber(m_nVersion);
    m_strHeader1 = Trim(in.FixedString(HEADER1_FIELD));
    readNumber(m_nHeader);
    m_strHeader2 = Trim(in.FixedString(HEADER2_FIELD));
    m_szDomain = ReadText(in);
    m_szHeader3 = ReadText(in);
    for (std::int32_t* port : {&m_nPortControl, &m_nPortAudio, &m_nPortImage, &m_nPortStatus}) readNumber(*port);
    return in.Ok();
}

}  // namespace mirvale

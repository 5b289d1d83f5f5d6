// The address book that an administrator hands out to the members of an extension, who all share one domain.
// UI thread only.
#pragma once

#include <array>

#include "MirvaleCommon/books/BookEntry.h"
#include "platform/Files.h"

namespace mirvale {

using T_EX_PHONE = T_BOOK_ENTRY;

// Kept as it is; only the administrator's tools know what is in it.
using T_EX_MANAGER = std::array<std::uint8_t, 44>;

struct T_EX_USER {
    std::uint32_t nNo = 0;
    std::int32_t nSpare = 0;
    std::string szUserId;  // the part of the address before the at sign
    std::string szName;
    std::uint8_t byRecordPermit = 0;

    bool operator==(const T_EX_USER&) const = default;
};

struct T_EX_GROUP {
    static constexpr std::size_t MAX_MEMBERS = 10;

    std::uint32_t nNo = 0;
    std::string szGroupId;
    std::string szName;
    std::uint32_t nMemberCount = 0;  // how many of the numbers are in use
    std::array<std::uint32_t, MAX_MEMBERS> nMemberNo{};

    bool operator==(const T_EX_GROUP&) const = default;
};

class CExPhoneBook {
public:
    static constexpr Text MAGIC = "MirvaleExPhoneBook";
    static constexpr std::uint8_t RECORD_PERMIT_UNKNOWN = 255;

    void Init() { *this = {}; }

    std::optional<T_EX_PHONE> GetBookItem(std::uint32_t parentNo, std::uint32_t no) const;

    // These three go by the user part of the address alone. A group may also be named by its bare identifier.
    std::string GetName(Text address) const;
    std::string GetGroupName(Text address) const;
    std::uint8_t GetRecordPermit(Text address) const;

    // Leaves `addresses` alone when there is no such entry. Otherwise it becomes the address of a member, those of a
    // group's members, or empty for a folder. True when an address was found.
    bool GetMirvaleAddress(std::uint32_t parentNo, std::uint32_t no, std::vector<std::string>& addresses) const;

    // On a failure the old file stays as it was.
    bool Save(const Path& path) const;
    // What was read before a failure stays.
    bool Load(const Path& path);

    bool operator==(const CExPhoneBook&) const = default;

    std::string m_strMagic{MAGIC};
    std::int32_t m_nVersion = 2;
    std::string m_strHeader1;
    std::int32_t m_nHeader = 0;
    std::string m_strHeader2;
    std::string m_szDomain;
    std::string m_szHeader3;
    std::int32_t m_nPortControl = 9000;
    std::int32_t m_nPortAudio = 9010;
    std::int32_t m_nPortImage = 9020;
    std::int32_t m_nPortStatus = 9030;
    std::vector<T_EX_MANAGER> m_arrManager1;
    std::vector<T_EX_MANAGER> m_arrManager2;
    std::vector<std::string> m_arrText;
    std::vector<T_EX_USER> m_arrUser;
    std::vector<T_EX_GROUP> m_arrGroup;
    std::vector<T_EX_PHONE> m_arrPhone;  // in display order

private:
    const T_EX_USER* FindMember(Text address) const;
    bool ReadHeader(CByteReader& in);
};

}  // namespace mirvale

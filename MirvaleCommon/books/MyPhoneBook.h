// The user's own address book: the people to call, in a tree with twenty folders. Its owner changes the three lists
// directly and saves after each change. UI thread only.
#pragma once

#include <array>

#include "MirvaleCommon/books/BookEntry.h"
#include "platform/Files.h"

namespace mirvale {

struct T_MY_PHONE : T_BOOK_ENTRY {
    std::array<std::uint8_t, 20> bySpare{};

    bool operator==(const T_MY_PHONE&) const = default;
};

struct T_MY_USER {
    // In code page 932 bytes; Save() cuts a longer text.
    static constexpr std::size_t MAX_ADDRESS = 128;
    static constexpr std::size_t MAX_NAME = 64;

    std::uint32_t nNo = 0;  // the same as that of the user's entry
    std::int32_t nSpare = 0;
    std::string szAddress;
    std::string szName;

    bool operator==(const T_MY_USER&) const = default;
};

struct T_MY_GROUP {
    std::uint32_t nNo = 0;
    std::string szName;
    std::int32_t nSpare = 0;
    std::array<std::uint8_t, 400> bySpare{};

    bool operator==(const T_MY_GROUP&) const = default;
};

class CMyPhoneBook {
public:
    static constexpr int DEFAULT_FOLDER_COUNT = 20;

    CMyPhoneBook() { Init(); }

    // Nothing but the default groups and their folders, which start hidden. Does not save.
    void NewBook();

    // Both reset the two records and give them the next free number; the caller fills in the rest and appends them.
    void NewUser(T_MY_PHONE& entry, T_MY_USER& user) const;
    void NewGroup(T_MY_PHONE& entry, T_MY_GROUP& group) const;

    std::optional<T_MY_PHONE> GetBookItem(std::uint32_t parentNo, std::uint32_t no) const;

    // Of the first user with exactly this address; empty when there is none.
    std::string GetName(Text address) const;

    // Leaves `addresses` alone when there is no such entry. Otherwise it becomes the address of a user's entry, or
    // empty for a folder or group. True when an address was found.
    bool GetMirvaleAddress(std::uint32_t parentNo, std::uint32_t no, std::vector<std::string>& addresses) const;

    // On a failure the old file stays as it was.
    bool Save(const Path& path) const;

    // What was read before a failure stays in the lists. PathIsMissing() then tells whether there is no book yet, or
    // one that cannot be read (damaged, closed to us, or written with another key).
    bool Load(const Path& path);

    std::string m_strMagic;
    std::int32_t m_nVersion = 0;
    std::vector<T_MY_USER> m_arrUser;
    std::vector<T_MY_GROUP> m_arrGroup;
    std::vector<T_MY_PHONE> m_arrPhone;  // in display order

protected:
    void Init();

private:
    std::uint32_t HighestEntryNo() const;
};

}  // namespace mirvale

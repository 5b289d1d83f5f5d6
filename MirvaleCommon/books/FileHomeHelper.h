// The work items of a care terminal's home-helper service, in nine classes, and the service's two ini values.
// One thread at a time.
#pragma once

#include <array>

#include "MirvaleCommon/books/ItemList.h"

namespace mirvale {

struct T_HOMEHELPER_ITEM {
    // In code page 932 bytes; a longer text is cut.
    static constexpr std::size_t MAX_CLASS_NAME = 64;
    static constexpr std::size_t MAX_KEY = 32;
    static constexpr std::size_t MAX_TEXT = 64;
    static constexpr std::size_t MAX_DETAIL = 128;

    std::int32_t nClass = 0;  // decides which class the item is loaded into
    std::string szClassName;
    std::string szItemKey;
    std::string szItemText;
    std::string szItemDetail;

    std::string ToLine() const;
    static T_HOMEHELPER_ITEM FromLine(Text line);

    bool operator==(const T_HOMEHELPER_ITEM&) const = default;
};

class CFileHomeHelper {
public:
    static constexpr int CLASS_COUNT = 9;
    static constexpr int REFUSED = -1;

    // Chooses the class, 1 to 9, that the next group of operations acts on. Gives the one before (0 for none).
    int SetClass(int number);

    // Until a class is chosen these find no items and refuse to add any.
    void RemoveAll();
    int GetCount() const;
    bool RemoveItem(int index);
    int AddItem(const T_HOMEHELPER_ITEM& item);
    bool SetItem(int index, const T_HOMEHELPER_ITEM& item);
    std::optional<T_HOMEHELPER_ITEM> GetItem(int index) const;
    // Swaps two different items.
    bool ChangeItem(int a, int b);
    void SetClsName(Text className);

    // Replaces the item of that class with that key, or adds one, and gives its index. Its detail is empty afterwards.
    int UpdateItem(int number, Text className, Text key, Text text);
    // As the first item of that class has it.
    std::string GetClsName(int number) const;

    // On a failure the old file stays as it was.
    bool Save(const Path& path) const;
    // Skips the records that belong to no class.
    bool Load(const Path& path);

    static bool SaveIniHomeHelperDefault(const Path& ini, Text value);
    static std::string LoadIniHomeHelperDefault(const Path& ini);

    // The password is stored protected. One that an earlier version stored in the clear is still read.
    static bool SaveIni(const Path& ini, Text password);
    static std::string LoadIni(const Path& ini);

private:
    struct ClassList : CItemList<T_HOMEHELPER_ITEM> {
        using CItemList::HasIndex;
        using CItemList::m_arrLine;
    };

    static bool IsClass(int number) { return number >= 1 && number <= CLASS_COUNT; }

    int m_nClass = 0;
    // By class number. The list of "no class" stays empty.
    std::array<ClassList, 1 + CLASS_COUNT> m_arrClass;
};

}  // namespace mirvale

// A list that keeps the lines of its file and makes an item of one only when asked, so that the lines which nobody
// changes lose nothing. An item has ToLine() and a static FromLine(). One thread at a time.
#pragma once

#include "MirvaleCommon/books/LineFile.h"

namespace mirvale {

template <class Item>
class CItemList {
public:
    void RemoveAll() { m_arrLine.clear(); }
    int GetCount() const { return static_cast<int>(m_arrLine.size()); }

    // Gives the index of the new line.
    int AddItem(const Item& item) { return AddLine(item.ToLine()); }

    // These three refuse an index that is out of range.
    bool RemoveItem(int index) {
        if (!HasIndex(index)) return false;
        m_arrLine.erase(m_arrLine.begin() + index);
        return true;
    }

    bool SetItem(int index, const Item& item) {
        if (!HasIndex(index)) return false;
        m_arrLine[index] = ToCp932(item.ToLine());
        return true;
    }

    std::optional<Item> GetItem(int index) const {
        if (!HasIndex(index)) return std::nullopt;
        return Item::FromLine(FromCp932(m_arrLine[index]));
    }

protected:
    bool HasIndex(int index) const { return index >= 0 && index < GetCount(); }

    int AddLine(Text line) {
        m_arrLine.push_back(ToCp932(line));
        return GetCount() - 1;
    }

    Lines m_arrLine;
};

// Such a list in a file of its own, which holds only the newest lines.
template <class Item, Continuation CONTINUATION>
class CItemFile : public CItemList<Item> {
public:
    // On a failure the list is empty.
    bool Load(const Path& path) {
        std::optional<Lines> lines = ReadLines(path, CONTINUATION);
        this->m_arrLine = lines ? std::move(*lines) : Lines();
        return lines.has_value();
    }

    // Writes the last `maxLines` lines; the list itself keeps all. On a failure the old file stays as it was.
    bool Save(const Path& path, int maxLines) const {
        return WriteLines(path, LastLines(this->m_arrLine, maxLines), CONTINUATION);
    }
};

}  // namespace mirvale

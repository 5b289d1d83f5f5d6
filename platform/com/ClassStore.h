// The user's registered classes: a tree of keys with named values, kept in the file "classes" of the maker's
// configuration folder. A key is a path with backslashes, the empty name is a key's default value, and both match
// without case. While an object lives, every other one in any thread or process waits.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace mirvale::com {

class CClassStore {
public:
    CClassStore();

    bool HasKey(Text key) const;
    std::optional<std::string> Get(Text key, Text name = {}) const;

    void Set(Text key, Text name, Text data);
    // With all that lies below it.
    void Remove(Text key);

    // Stores all the changes or none. Fails rather than overwrite a file that could not be read.
    bool Save() const;

private:
    struct Value {
        std::string key, name, data;

        bool Is(Text otherKey, Text otherName) const;
        bool IsAtOrBelow(Text otherKey) const;
    };

    Path m_path;
    CLockedFile m_lock;
    bool m_bReadable = true;
    std::vector<Value> m_listValue;
};

}  // namespace mirvale::com

#include "platform/com/ClassStore.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

#include "platform/Folders.h"

namespace mirvale::com {

bool CClassStore::Value::Is(Text otherKey, Text otherName) const {
    return EqualsNoCase(key, otherKey) && EqualsNoCase(name, otherName);
}

bool CClassStore::Value::IsAtOrBelow(Text otherKey) const {
    const std::size_t size = otherKey.size();
    return EqualsNoCase(Text(key).substr(0, size), otherKey) && (key.size() == size || key[size] == '\\');
}

// A line of the file is a value's key, name and data, each in quotes.
CClassStore::CClassStore() : m_path(MakerConfigFolder() / "classes"), m_lock(Path(m_path).concat(".lock")) {
    const std::optional<Bytes> content = ReadFile(m_path);
    if (!content) {
        std::error_code error;
        m_bReadable = !std::filesystem::exists(m_path, error);
        return;
    }
    std::istringstream text{std::string(AsChars(*content))};
    for (Value value; text >> std::quoted(value.key) >> std::quoted(value.name) >> std::quoted(value.data);) {
        m_listValue.push_back(value);
    }
}

bool CClassStore::HasKey(Text key) const {
    return std::ranges::any_of(m_listValue, [key](const Value& value) { return value.IsAtOrBelow(key); });
}

std::optional<std::string> CClassStore::Get(Text key, Text name) const {
    const auto found = std::ranges::find_if(m_listValue, [&](const Value& value) { return value.Is(key, name); });
    return found != m_listValue.end() ? std::optional(found->data) : std::nullopt;
}

void CClassStore::Set(Text key, Text name, Text data) {
    std::erase_if(m_listValue, [&](const Value& value) { return value.Is(key, name); });
    m_listValue.push_back({std::string(key), std::string(name), std::string(data)});
}

void CClassStore::Remove(Text key) {
    std::erase_if(m_listValue, [key](const Value& value) { return value.IsAtOrBelow(key); });
}

bool CClassStore::Save() const {
    std::ostringstream text;
    for (const Value& value : m_listValue) {
        text << std::quoted(value.key) << ' ' << std::quoted(value.name) << ' ' << std::quoted(value.data) << '\n';
    }
    return m_bReadable && WriteFileAtomically(m_path, AsBytes(text.view()));
}

}  // namespace mirvale::com

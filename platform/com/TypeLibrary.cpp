#include "platform/com/TypeLibrary.h"

#include <algorithm>

namespace mirvale::com {
namespace {

class CTypeDescription final : public CObject<ITypeDescription> {
public:
    CTypeDescription(const TypeLibrary& library, const TypeDescription& type) : m_library(library), m_type(type) {}

    const TypeDescription* GetType() override { return &m_type; }
    const TypeLibrary* GetLibrary() override { return &m_library; }

private:
    const TypeLibrary& m_library;
    const TypeDescription& m_type;
};

std::string Version(const TypeLibrary& library) {
    return Format("%x.%x", library.majorVersion, library.minorVersion);
}

std::string LibraryKey(const TypeLibrary& library) {
    return "TypeLib\\" + ToText(library.guid) + '\\' + Version(library);
}

std::string InterfaceKey(const TypeDescription& type) {
    return "Interface\\" + ToText(type.guid);
}

}  // namespace

HRESULT DescribeType(CComModule& module, const TypeLibrary& library, const GUID& type, ITypeDescription** result) {
    const auto found = std::ranges::find(library.types, type, &TypeDescription::guid);
    if (found == library.types.end()) return Refuse(E_FAIL, result);
    return HandOutNew<CTypeDescription>(module, result, library, *found);
}

void RegisterTypeLibrary(CClassStore& store, const TypeLibrary& library, const Path& file) {
    store.Set(LibraryKey(library), "", library.help);
    store.Set(LibraryKey(library) + "\\File", "", file.native());
    for (const TypeDescription& type : library.types) {
        if (type.kind == TypeKind::Class) continue;
        store.Set(InterfaceKey(type), "", type.name);
        store.Set(InterfaceKey(type) + "\\TypeLib", "", ToText(library.guid));
        store.Set(InterfaceKey(type) + "\\TypeLib", "Version", Version(library));
    }
}

void UnregisterTypeLibrary(CClassStore& store, const TypeLibrary& library) {
    store.Remove(LibraryKey(library));
    for (const TypeDescription& type : library.types) {
        if (type.kind != TypeKind::Class) store.Remove(InterfaceKey(type));
    }
}

}  // namespace mirvale::com

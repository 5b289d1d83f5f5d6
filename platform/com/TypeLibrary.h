// A component's description of its classes and interfaces, as constant data inside the component.
#pragma once

#include <span>

#include "platform/com/ClassStore.h"
#include "platform/com/Object.h"

namespace mirvale::com {

enum class TypeKind { Class, DualInterface, DispatchInterface };

struct TypeDescription {
    TypeKind kind;
    GUID guid;
    Text name;
    Text help;
    GUID base;              // Of an interface.
    GUID defaultInterface;  // Of a class, as is the next.
    GUID defaultSource;
};

struct TypeLibrary {
    GUID guid;
    Text name;
    Text help;
    int majorVersion;
    int minorVersion;
    std::span<const TypeDescription> types;
};

// E_FAIL when the library has no such type.
HRESULT DescribeType(CComModule& module, const TypeLibrary& library, const GUID& type, ITypeDescription** result);

// The keys below TypeLib and Interface; `file` is the component that holds the library.
void RegisterTypeLibrary(CClassStore& store, const TypeLibrary& library, const Path& file);
void UnregisterTypeLibrary(CClassStore& store, const TypeLibrary& library);

}  // namespace mirvale::com

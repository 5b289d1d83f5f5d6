// Components as files: the four functions that one exports, and how a host loads one and creates its objects.
// Any thread may call these.
#pragma once

#include "platform/Files.h"
#include "platform/com/Interfaces.h"

namespace mirvale::com {

extern "C" {
HRESULT DllGetClassObject(const GUID& clsid, const GUID& iid, void** result);
HRESULT DllCanUnloadNow();
HRESULT DllRegisterServer();
HRESULT DllUnregisterServer();
}

// The full path of the library in which `address` lies.
Path LibraryPathOf(const void* address);

// A loaded component. At this object's end it is unloaded if it agrees, and else stays for the life of the process.
// The calls give CO_E_DLLNOTFOUND when the file could not be loaded or is no component.
class CServerLibrary {
public:
    explicit CServerLibrary(const Path& file);
    CServerLibrary(const CServerLibrary&) = delete;
    CServerLibrary& operator=(const CServerLibrary&) = delete;
    ~CServerLibrary();

    HRESULT GetClassObject(const GUID& clsid, const GUID& iid, void** result) const;
    HRESULT CanUnloadNow() const;
    HRESULT RegisterServer() const;
    HRESULT UnregisterServer() const;

private:
    template <class Function, class... Arguments>
    HRESULT Call(const char* name, Arguments&&... arguments) const;

    void* m_pLibrary;
};

// Both go by the user's registered classes.
HRESULT CreateInstance(const GUID& clsid, IUnknown* outer, const GUID& iid, void** result);
HRESULT CreateInstance(Text progId, IUnknown* outer, const GUID& iid, void** result);

}  // namespace mirvale::com

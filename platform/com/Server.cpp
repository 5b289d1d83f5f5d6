#include "platform/com/Server.h"

#include <dlfcn.h>

#include "platform/com/ClassStore.h"

namespace mirvale::com {

Path LibraryPathOf(const void* address) {
    Dl_info info{};
    std::error_code error;
    return dladdr(address, &info) != 0 ? std::filesystem::canonical(info.dli_fname, error) : Path();
}

template <class Function, class... Arguments>
HRESULT CServerLibrary::Call(const char* name, Arguments&&... arguments) const {
    auto* function = m_pLibrary ? reinterpret_cast<Function*>(dlsym(m_pLibrary, name)) : nullptr;
    return function ? function(std::forward<Arguments>(arguments)...) : CO_E_DLLNOTFOUND;
}

CServerLibrary::CServerLibrary(const Path& file) : m_pLibrary(dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {}

CServerLibrary::~CServerLibrary() {
    if (m_pLibrary && CanUnloadNow() != S_FALSE) dlclose(m_pLibrary);
}

HRESULT CServerLibrary::GetClassObject(const GUID& clsid, const GUID& iid, void** result) const {
    if (result) *result = nullptr;
    return Call<decltype(DllGetClassObject)>("DllGetClassObject", clsid, iid, result);
}

HRESULT CServerLibrary::CanUnloadNow() const {
    return Call<decltype(DllCanUnloadNow)>("DllCanUnloadNow");
}

HRESULT CServerLibrary::RegisterServer() const {
    return Call<decltype(DllRegisterServer)>("DllRegisterServer");
}

HRESULT CServerLibrary::UnregisterServer() const {
    return Call<decltype(DllUnregisterServer)>("DllUnregisterServer");
}

HRESULT CreateInstance(const GUID& clsid, IUnknown* outer, const GUID& iid, void** result) {
    const std::optional<std::string> file = CClassStore().Get("CLSID\\" + ToText(clsid) + "\\InprocServer32");
    if (!file) return Refuse(REGDB_E_CLASSNOTREG, result);

    const CServerLibrary library(*file);
    CComPtr<IClassFactory> factory;
    const HRESULT loaded = library.GetClassObject(clsid, IClassFactory::IID, factory.ReceiveUntyped());
    return Failed(loaded) ? Refuse(loaded, result) : factory->CreateInstance(outer, iid, result);
}

HRESULT CreateInstance(Text progId, IUnknown* outer, const GUID& iid, void** result) {
    const std::optional<GUID> clsid = ParseGuid(CClassStore().Get(std::string(progId) + "\\CLSID").value_or(""));
    return clsid ? CreateInstance(*clsid, outer, iid, result) : Refuse(CO_E_CLASSSTRING, result);
}

}  // namespace mirvale::com

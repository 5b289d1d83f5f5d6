// The library as a whole: its registration and its four exports.
#include "MirvaleChecker/IsInstalled.h"
#include "platform/com/Registrar.h"
#include "platform/com/Server.h"

namespace mirvale::com {
namespace {

// Key, value name and data, then an optional rule for the key. Names() supplies the text for the
// %...% marks. The AppID parent is marked Shared because other programs keep their entries under
// it too.
constexpr ScriptLine APPLICATION_SCRIPT[] = {
    {"AppID", "", "", KeyRule::Shared},
    {R"(AppID\%APPID%)", "", "MirvaleChecker"},
    {R"(AppID\MirvaleChecker.DLL)", "AppID", "%APPID%"},
};

// Leads from the readable names to the class id, and from there to the library's path. "Apartment"
// makes COM run the object's methods on the thread of the apartment that created it, so its
// members need no locks.
constexpr ScriptLine CLASS_SCRIPT[] = {
    {"MirvaleChecker.IsInstalled.1", "", "IsInstalled Class"},
    {R"(MirvaleChecker.IsInstalled.1\CLSID)", "", "%CLSID%"},
    {"MirvaleChecker.IsInstalled", "", "IsInstalled Class"},
    {R"(MirvaleChecker.IsInstalled\CLSID)", "", "%CLSID%"},
    {R"(MirvaleChecker.IsInstalled\CurVer)", "", "MirvaleChecker.IsInstalled.1"},
    {"CLSID", "", "", KeyRule::Shared},
    {R"(CLSID\%CLSID%)", "", "IsInstalled Class", KeyRule::Replace},
    {R"(CLSID\%CLSID%)", "AppID", "%APPID%"},
    {R"(CLSID\%CLSID%\ProgID)", "", "MirvaleChecker.IsInstalled.1"},
    {R"(CLSID\%CLSID%\VersionIndependentProgID)", "", "MirvaleChecker.IsInstalled"},
    {R"(CLSID\%CLSID%\Programmable)", "", "", KeyRule::Replace},
    {R"(CLSID\%CLSID%\InprocServer32)", "", "%MODULE%"},
    {R"(CLSID\%CLSID%\InprocServer32)", "ThreadingModel", "Apartment"},
    {R"(CLSID\%CLSID%\TypeLib)", "", "%LIBID%"},
};

class CMirvaleCheckerModule : public CComModule {
public:
    HRESULT GetClassObject(const GUID& clsid, const GUID& iid, void** result) {
        if (clsid != CLSID_IsInstalled) return Refuse(CLASS_E_CLASSNOTAVAILABLE, result);
        // A new factory is made for each request, and its QueryInterface decides whether iid is
        // offered.
        return MakeObject<CClassFactory<CIsInstalled>>(*this, nullptr, *this)->QueryInterface(iid, result);
    }

    HRESULT RegisterServer() const {
        // Without a path the InprocServer32 entry would point nowhere, so this stops before a
        // store is opened.
        if (File().empty()) return E_FAIL;
        CClassStore store;
        RegisterScript(store, APPLICATION_SCRIPT, Names());
        RegisterScript(store, CLASS_SCRIPT, Names());
        RegisterTypeLibrary(store, CHECKER_TYPE_LIBRARY, File());
        // The result depends on Save alone, and a failure is reported as E_ACCESSDENIED whatever
        // its cause.
        return store.Save() ? S_OK : E_ACCESSDENIED;
    }

    HRESULT UnregisterServer() const {
        CClassStore store;
        // The class entries go before the application entries that they refer to by AppID.
        UnregisterScript(store, CLASS_SCRIPT, Names());
        UnregisterTypeLibrary(store, CHECKER_TYPE_LIBRARY);
        UnregisterScript(store, APPLICATION_SCRIPT, Names());
        return store.Save() ? S_OK : E_ACCESSDENIED;
    }

private:
    // Looks the path up by this object's address, which lies within the library because theModule
    // is a static.
    Path File() const { return LibraryPathOf(this); }

    Replacements Names() const {
        return {{"APPID", ToText(APPID_MirvaleChecker)},
                {"CLSID", ToText(CLSID_IsInstalled)},
                {"LIBID", ToText(LIBID_MirvaleCheckerLib)},
                {"MODULE", File()}};
    }
};

// constinit rules out initialisation at run time, so the exports can use it whatever the order of
// other statics.
constinit CMirvaleCheckerModule theModule;

}  // namespace

HRESULT DllGetClassObject(const GUID& clsid, const GUID& iid, void** result) {
    return theModule.GetClassObject(clsid, iid, result);
}

HRESULT DllCanUnloadNow() {
    return theModule.CanUnloadNow();
}

HRESULT DllRegisterServer() {
    return theModule.RegisterServer();
}

HRESULT DllUnregisterServer() {
    return theModule.UnregisterServer();
}

}  // namespace mirvale::com

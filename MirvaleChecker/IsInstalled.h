// The object whose creation tells a web page that Mirvale is installed. It checks nothing and does nothing but be a
// well-behaved guest of its host, on the thread that created it.
#pragma once

#include "MirvaleChecker/MirvaleCheckerLib.h"
#include "platform/com/ConnectionPoint.h"

namespace mirvale {

// A browser host can ask IObjectSafety whether a page may script the object, and hand over its own
// context through IObjectWithSite. Site and safety flags belong to the object as a whole, not to
// one interface.
class CIsInstalled final : public com::CObject<IIsInstalled, com::ISupportErrorInfo, com::IConnectionPointContainer,
                                               com::IObjectWithSite, com::IObjectSafety> {
    using GUID = com::GUID;
    using HRESULT = com::HRESULT;

public:
    explicit CIsInstalled(com::CComModule& module);

    // Hides CObject's lookup to add IDispatch, and passes the rest on to it.
    com::IUnknown* FindInterface(const GUID& iid);

    HRESULT GetTypeInfoCount(std::uint32_t* count) override;
    HRESULT GetTypeInfo(std::uint32_t index, std::uint32_t locale, com::ITypeDescription** result) override;
    HRESULT GetIDsOfNames(const GUID& reserved, const char16_t* const* names, std::uint32_t count, std::uint32_t locale,
                          std::int32_t* members) override;
    // With no members to call, the answer is DISP_E_MEMBERNOTFOUND whatever the arguments.
    HRESULT Invoke(std::int32_t member, const GUID& reserved, std::uint32_t locale, std::uint16_t flags,
                   void* arguments, void* result, void* exception, std::uint32_t* badArgument) override;

    HRESULT InterfaceSupportsErrorInfo(const GUID& iid) override;

    HRESULT EnumConnectionPoints(com::IEnumConnectionPoints** result) override;
    HRESULT FindConnectionPoint(const GUID& iid, com::IConnectionPoint** result) override;

    HRESULT SetSite(com::IUnknown* site) override;
    HRESULT GetSite(const GUID& iid, void** result) override;

    HRESULT GetInterfaceSafetyOptions(const GUID& iid, std::uint32_t* supported, std::uint32_t* enabled) override;
    HRESULT SetInterfaceSafetyOptions(const GUID& iid, std::uint32_t mask, std::uint32_t enabled) override;

private:
    bool HasInterface(const GUID& iid);

    // Held by reference, so the module must outlive the object.
    com::CComModule& m_module;
    // Receives this object and the event interface's id in the constructor.
    com::CConnectionPoint m_events;
    com::CComPtr<com::IUnknown> m_site;
    // Starts with no option enabled; SetInterfaceSafetyOptions admits only bits from
    // SUPPORTED_SAFETY.
    std::uint32_t m_dwSafety = 0;
};

}  // namespace mirvale

/*
 * Answers a host's questions about an object that has no members to call. Requests for type
 * information lead to the checker's type library, and requests for connection points go on to
 * m_events. The site is kept for GetSite to query. The two safety calls share m_dwSafety and ask
 * HasInterface first, which itself relies on FindInterface.
 */
#include "MirvaleChecker/IsInstalled.h"

#include <algorithm>

namespace mirvale {

using namespace com;

constexpr std::uint32_t SUPPORTED_SAFETY = SAFE_FOR_UNTRUSTED_CALLER | SAFE_FOR_UNTRUSTED_DATA;

CIsInstalled::CIsInstalled(CComModule& module) : m_module(module), m_events(module, *this, DIID_IIsInstalledEvents) {}

IUnknown* CIsInstalled::FindInterface(const GUID& iid) {
    // CObject's list of bases names IIsInstalled but not its parent IDispatch, so a request for
    // IDispatch is looked up as IIsInstalled.
    return CObject::FindInterface(iid == IDispatch::IID ? IIsInstalled::IID : iid);
}

bool CIsInstalled::HasInterface(const GUID& iid) {
    return iid == IUnknown::IID || FindInterface(iid);
}

HRESULT CIsInstalled::GetTypeInfoCount(std::uint32_t* count) {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
}

HRESULT CIsInstalled::GetTypeInfo(std::uint32_t index, std::uint32_t, ITypeDescription** result) {
    if (index != 0) return Refuse(DISP_E_BADINDEX, result);
    return DescribeType(m_module, CHECKER_TYPE_LIBRARY, IIsInstalled::IID, result);
}

HRESULT CIsInstalled::GetIDsOfNames(const GUID&, const char16_t* const*, std::uint32_t count, std::uint32_t,
                                    std::int32_t* members) {
    if (!members) return E_POINTER;
    // The ids are filled in even though the call fails, so the caller reads no stale values.
    std::fill_n(members, count, DISPID_UNKNOWN);
    return DISP_E_UNKNOWNNAME;
}

HRESULT CIsInstalled::Invoke(std::int32_t, const GUID&, std::uint32_t, std::uint16_t, void*, void*, void*,
                             std::uint32_t*) {
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT CIsInstalled::InterfaceSupportsErrorInfo(const GUID& iid) {
    return iid == IIsInstalled::IID ? S_OK : S_FALSE;
}

HRESULT CIsInstalled::EnumConnectionPoints(IEnumConnectionPoints** result) {
    return m_events.EnumConnectionPoints(result);
}

HRESULT CIsInstalled::FindConnectionPoint(const GUID& iid, IConnectionPoint** result) {
    return m_events.FindConnectionPoint(iid, result);
}

HRESULT CIsInstalled::SetSite(IUnknown* site) {
    // The new site replaces the earlier one.
    m_site = CComPtr<IUnknown>(site);
    return S_OK;
}

HRESULT CIsInstalled::GetSite(const GUID& iid, void** result) {
    return m_site && result ? m_site->QueryInterface(iid, result) : Refuse(E_FAIL, result);
}

HRESULT CIsInstalled::GetInterfaceSafetyOptions(const GUID& iid, std::uint32_t* supported, std::uint32_t* enabled) {
    if (!supported || !enabled) return E_POINTER;
    const bool known = HasInterface(iid);
    *supported = known ? SUPPORTED_SAFETY : 0;
    *enabled = known ? m_dwSafety : 0;
    return known ? S_OK : E_NOINTERFACE;
}

HRESULT CIsInstalled::SetInterfaceSafetyOptions(const GUID& iid, std::uint32_t mask, std::uint32_t enabled) {
    if (!HasInterface(iid)) return E_NOINTERFACE;
    // A refused mask leaves m_dwSafety as it was.
    if ((mask & ~SUPPORTED_SAFETY) != 0) return E_FAIL;
    // Bits outside the mask keep their value. With m_dwSafety 2, mask 1 and enabled 3, this gives
    // (1 & 3) | (2 & ~1) = 3.
    m_dwSafety = (mask & enabled) | (m_dwSafety & ~mask);
    return S_OK;
}

}  // namespace mirvale

#include "platform/com/Object.h"

namespace mirvale::com {

HRESULT CObjectRoot::QueryInterface(const GUID& iid, void** result) {
    IUnknown* found = iid == IUnknown::IID ? this : FindInterface(iid);
    if (!found || !result) return Refuse(E_NOINTERFACE, result);
    found->AddRef();
    *result = found;
    return S_OK;
}

std::uint32_t CObjectRoot::Release() {
    if (--m_nReferences > 0) return m_nReferences;
    // A site or a sink that is let go of may take and drop a reference in turn, which must not end the object twice.
    m_nReferences = 1;
    const std::unique_ptr<CObjectRoot> self(this);
    return 0;
}

}  // namespace mirvale::com

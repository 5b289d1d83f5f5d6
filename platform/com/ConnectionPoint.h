// Where hosts connect their sinks to one event interface of an object. It is a member of that object and shares its
// reference count, but has an identity of its own.
#pragma once

#include <map>

#include "platform/com/Object.h"

namespace mirvale::com {

class CConnectionPoint final : public IConnectionPoint {
public:
    CConnectionPoint(CComModule& module, IConnectionPointContainer& container, const GUID& events)
        : m_module(module), m_container(container), m_events(events) {}

    // The methods of a container that has just this point.
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** result);
    HRESULT FindConnectionPoint(const GUID& iid, IConnectionPoint** result);

    HRESULT QueryInterface(const GUID& iid, void** result) override;
    std::uint32_t AddRef() override { return m_container.AddRef(); }
    std::uint32_t Release() override { return m_container.Release(); }

    HRESULT GetConnectionInterface(GUID* iid) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** result) override;
    HRESULT Advise(IUnknown* sink, std::uint32_t* cookie) override;
    HRESULT Unadvise(std::uint32_t cookie) override;
    HRESULT EnumConnections(IEnumConnections** result) override;

private:
    CComModule& m_module;
    IConnectionPointContainer& m_container;
    GUID m_events;
    std::map<std::uint32_t, CComPtr<IUnknown>> m_mapSink;  // By cookie.
    std::uint32_t m_nLastCookie = 0;
};

}  // namespace mirvale::com

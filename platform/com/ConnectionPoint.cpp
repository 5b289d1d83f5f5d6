#include "platform/com/ConnectionPoint.h"

#include <algorithm>
#include <vector>

namespace mirvale::com {
namespace {

using HeldConnection = std::pair<std::uint32_t, CComPtr<IUnknown>>;
using HeldPoint = CComPtr<IConnectionPoint>;

Connection ToItem(HeldConnection held) {
    return {held.second.Detach(), held.first};
}

IConnectionPoint* ToItem(HeldPoint held) {
    return held.Detach();
}

template <class Interface, class Held>
class CEnumerator final : public CObject<Interface> {
public:
    using Item = decltype(ToItem(Held()));

    CEnumerator(CComModule& module, std::vector<Held> list, std::size_t position = 0)
        : m_module(module), m_list(std::move(list)), m_nPosition(position) {}

    HRESULT Next(std::uint32_t count, Item* items, std::uint32_t* fetched) override {
        if (!items || (!fetched && count != 1)) return E_POINTER;
        std::uint32_t given = 0;
        while (given < count && m_nPosition < m_list.size()) items[given++] = ToItem(m_list[m_nPosition++]);
        if (fetched) *fetched = given;
        return given == count ? S_OK : S_FALSE;
    }

    HRESULT Skip(std::uint32_t count) override {
        const std::size_t wanted = m_nPosition + count;
        m_nPosition = std::min(wanted, m_list.size());
        return m_nPosition == wanted ? S_OK : S_FALSE;
    }

    HRESULT Reset() override {
        m_nPosition = 0;
        return S_OK;
    }

    HRESULT Clone(Interface** result) override {
        return HandOutNew<CEnumerator>(m_module, result, m_module, m_list, m_nPosition);
    }

private:
    CComModule& m_module;
    std::vector<Held> m_list;
    std::size_t m_nPosition;
};

}  // namespace

HRESULT CConnectionPoint::EnumConnectionPoints(IEnumConnectionPoints** result) {
    return HandOutNew<CEnumerator<IEnumConnectionPoints, HeldPoint>>(m_module, result, m_module,
                                                                     std::vector{HeldPoint(this)});
}

HRESULT CConnectionPoint::FindConnectionPoint(const GUID& iid, IConnectionPoint** result) {
    return iid == m_events ? HandOut(this, result) : Refuse(CONNECT_E_NOCONNECTION, result);
}

HRESULT CConnectionPoint::QueryInterface(const GUID& iid, void** result) {
    if (!result || (iid != IUnknown::IID && iid != IConnectionPoint::IID)) return Refuse(E_NOINTERFACE, result);
    *result = HeldPoint(this).Detach();
    return S_OK;
}

HRESULT CConnectionPoint::GetConnectionInterface(GUID* iid) {
    if (!iid) return E_POINTER;
    *iid = m_events;
    return S_OK;
}

HRESULT CConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** result) {
    return HandOut(&m_container, result);
}

HRESULT CConnectionPoint::Advise(IUnknown* sink, std::uint32_t* cookie) {
    if (!sink || !cookie) return Refuse(E_POINTER, cookie);
    CComPtr<IUnknown> events;
    if (Failed(sink->QueryInterface(m_events, events.ReceiveUntyped()))) return Refuse(CONNECT_E_CANNOTCONNECT, cookie);
    *cookie = ++m_nLastCookie;
    m_mapSink.emplace(*cookie, std::move(events));
    return S_OK;
}

HRESULT CConnectionPoint::Unadvise(std::uint32_t cookie) {
    // The sink is released only once it is out of the map, since its end may call back.
    return m_mapSink.extract(cookie) ? S_OK : CONNECT_E_NOCONNECTION;
}

HRESULT CConnectionPoint::EnumConnections(IEnumConnections** result) {
    return HandOutNew<CEnumerator<IEnumConnections, HeldConnection>>(
        m_module, result, m_module, std::vector<HeldConnection>(m_mapSink.begin(), m_mapSink.end()));
}

}  // namespace mirvale::com

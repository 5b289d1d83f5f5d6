// The standard interfaces that hosts and components use with each other.
#pragma once

#include "platform/com/Unknown.h"

namespace mirvale::com {

struct IClassFactory : IUnknown {
    static constexpr GUID IID = Guid("{00000001-0000-0000-C000-000000000046}");

    // With an `outer` object the new one becomes a part of it, and only IUnknown may be asked for.
    virtual HRESULT CreateInstance(IUnknown* outer, const GUID& iid, void** result) = 0;
    virtual HRESULT LockServer(std::int32_t lock) = 0;

protected:
    ~IClassFactory() = default;
};

struct TypeDescription;
struct TypeLibrary;

// Type information is plain data here, so this interface is the layer's own and has an identity of its own.
// What it points to lives as long as it does.
struct ITypeDescription : IUnknown {
    static constexpr GUID IID = Guid("{6C1B7E52-94D3-4A08-B7F6-3E5D20A9C871}");

    virtual const TypeDescription* GetType() = 0;
    virtual const TypeLibrary* GetLibrary() = 0;

protected:
    ~ITypeDescription() = default;
};

constexpr std::int32_t DISPID_UNKNOWN = -1;

struct IDispatch : IUnknown {
    static constexpr GUID IID = Guid("{00020400-0000-0000-C000-000000000046}");

    virtual HRESULT GetTypeInfoCount(std::uint32_t* count) = 0;
    virtual HRESULT GetTypeInfo(std::uint32_t index, std::uint32_t locale, ITypeDescription** result) = 0;
    virtual HRESULT GetIDsOfNames(const GUID& reserved, const char16_t* const* names, std::uint32_t count,
                                  std::uint32_t locale, std::int32_t* members) = 0;
    // No component has a member to call, so the records of a call stay opaque.
    virtual HRESULT Invoke(std::int32_t member, const GUID& reserved, std::uint32_t locale, std::uint16_t flags,
                           void* arguments, void* result, void* exception, std::uint32_t* badArgument) = 0;

protected:
    ~IDispatch() = default;
};

struct ISupportErrorInfo : IUnknown {
    static constexpr GUID IID = Guid("{DF0B3D60-548F-101B-8E65-08002B2BD119}");

    virtual HRESULT InterfaceSupportsErrorInfo(const GUID& iid) = 0;

protected:
    ~ISupportErrorInfo() = default;
};

// Walks a list as it was when the walk began. The caller releases what the items refer to.
template <class Item>
struct IEnum : IUnknown {
    // S_FALSE when fewer than `count` were left. `fetched` may be null when `count` is 1.
    virtual HRESULT Next(std::uint32_t count, Item* items, std::uint32_t* fetched) = 0;
    virtual HRESULT Skip(std::uint32_t count) = 0;
    virtual HRESULT Reset() = 0;

protected:
    ~IEnum() = default;
};

struct Connection {
    IUnknown* sink = nullptr;
    std::uint32_t cookie = 0;
};

struct IEnumConnections : IEnum<Connection> {
    static constexpr GUID IID = Guid("{B196B287-BAB4-101A-B69C-00AA00341D07}");

    virtual HRESULT Clone(IEnumConnections** result) = 0;

protected:
    ~IEnumConnections() = default;
};

struct IConnectionPointContainer;

struct IConnectionPoint : IUnknown {
    static constexpr GUID IID = Guid("{B196B286-BAB4-101A-B69C-00AA00341D07}");

    virtual HRESULT GetConnectionInterface(GUID* iid) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** result) = 0;
    virtual HRESULT Advise(IUnknown* sink, std::uint32_t* cookie) = 0;
    virtual HRESULT Unadvise(std::uint32_t cookie) = 0;
    virtual HRESULT EnumConnections(IEnumConnections** result) = 0;

protected:
    ~IConnectionPoint() = default;
};

struct IEnumConnectionPoints : IEnum<IConnectionPoint*> {
    static constexpr GUID IID = Guid("{B196B285-BAB4-101A-B69C-00AA00341D07}");

    virtual HRESULT Clone(IEnumConnectionPoints** result) = 0;

protected:
    ~IEnumConnectionPoints() = default;
};

struct IConnectionPointContainer : IUnknown {
    static constexpr GUID IID = Guid("{B196B284-BAB4-101A-B69C-00AA00341D07}");

    virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** result) = 0;
    virtual HRESULT FindConnectionPoint(const GUID& iid, IConnectionPoint** result) = 0;

protected:
    ~IConnectionPointContainer() = default;
};

struct IObjectWithSite : IUnknown {
    static constexpr GUID IID = Guid("{FC4801A3-2BA9-11CF-A229-00AA003D7352}");

    virtual HRESULT SetSite(IUnknown* site) = 0;
    virtual HRESULT GetSite(const GUID& iid, void** result) = 0;

protected:
    ~IObjectWithSite() = default;
};

constexpr std::uint32_t SAFE_FOR_UNTRUSTED_CALLER = 1;
constexpr std::uint32_t SAFE_FOR_UNTRUSTED_DATA = 2;

struct IObjectSafety : IUnknown {
    static constexpr GUID IID = Guid("{CB5BDC81-93C1-11CF-8F20-00805F2CD064}");

    virtual HRESULT GetInterfaceSafetyOptions(const GUID& iid, std::uint32_t* supported, std::uint32_t* enabled) = 0;
    virtual HRESULT SetInterfaceSafetyOptions(const GUID& iid, std::uint32_t mask, std::uint32_t enabled) = 0;

protected:
    ~IObjectSafety() = default;
};

}  // namespace mirvale::com

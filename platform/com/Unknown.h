// The conventions of the component layer: result codes, the root interface and a counted pointer.
// An interface is a table of functions in the order of their declaration, with no destructor among them.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/com/Guid.h"

namespace mirvale::com {

using HRESULT = std::int32_t;

constexpr HRESULT Failure(std::uint32_t code) {
    return static_cast<HRESULT>(code);
}

constexpr bool Failed(HRESULT result) {
    return result < 0;
}

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOINTERFACE = Failure(0x80004002);
constexpr HRESULT E_POINTER = Failure(0x80004003);
constexpr HRESULT E_FAIL = Failure(0x80004005);
constexpr HRESULT E_ACCESSDENIED = Failure(0x80070005);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = Failure(0x80020003);
constexpr HRESULT DISP_E_UNKNOWNNAME = Failure(0x80020006);
constexpr HRESULT DISP_E_BADINDEX = Failure(0x8002000B);
constexpr HRESULT CLASS_E_NOAGGREGATION = Failure(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = Failure(0x80040111);
constexpr HRESULT REGDB_E_CLASSNOTREG = Failure(0x80040154);
constexpr HRESULT CO_E_CLASSSTRING = Failure(0x800401F3);
constexpr HRESULT CO_E_DLLNOTFOUND = Failure(0x800401F8);
constexpr HRESULT CONNECT_E_NOCONNECTION = Failure(0x80040200);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = Failure(0x80040202);

struct IUnknown {
    static constexpr GUID IID = Guid("{00000000-0000-0000-C000-000000000046}");

    virtual HRESULT QueryInterface(const GUID& iid, void** result) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

// Holds one reference.
template <class Interface>
class CComPtr {
public:
    CComPtr() = default;
    explicit CComPtr(Interface* object) : m_pObject(object) {
        if (m_pObject) m_pObject->AddRef();
    }
    CComPtr(const CComPtr& other) : CComPtr(other.m_pObject) {}
    CComPtr(CComPtr&& other) noexcept : m_pObject(other.Detach()) {}
    CComPtr& operator=(CComPtr other) noexcept {
        std::swap(m_pObject, other.m_pObject);
        return *this;
    }
    ~CComPtr() {
        if (m_pObject) m_pObject->Release();
    }

    Interface* Get() const { return m_pObject; }
    Interface* operator->() const { return m_pObject; }
    explicit operator bool() const { return m_pObject != nullptr; }

    // Hands the reference to the caller.
    Interface* Detach() { return std::exchange(m_pObject, nullptr); }

    // Where a call puts a reference for this pointer to hold.
    Interface** Receive() {
        *this = {};
        return &m_pObject;
    }
    void** ReceiveUntyped() { return reinterpret_cast<void**>(Receive()); }

    // Empty when the object lacks that interface.
    template <class Other>
    CComPtr<Other> As() const {
        CComPtr<Other> other;
        if (m_pObject) m_pObject->QueryInterface(Other::IID, other.ReceiveUntyped());
        return other;
    }

private:
    Interface* m_pObject = nullptr;
};

// Gives the caller of a method a reference of its own.
template <class Interface>
HRESULT HandOut(std::type_identity_t<Interface>* object, Interface** result) {
    if (!result) return E_POINTER;
    *result = CComPtr<Interface>(object).Detach();
    return S_OK;
}

// The same for a failure: the caller's pointer is cleared.
template <class Pointer>
HRESULT Refuse(HRESULT error, Pointer* result) {
    if (!result) return E_POINTER;
    *result = {};
    return error;
}

}  // namespace mirvale::com

// What a component's objects are built from. An object is used on the thread that created it; only the module's lock
// count is shared between threads.
#pragma once

#include <atomic>
#include <memory>

#include "platform/com/Interfaces.h"

namespace mirvale::com {

// A library that serves classes. It must stay loaded while it has objects or a host has locked it.
class CComModule {
public:
    void Lock() { ++m_nLocks; }
    void Unlock() { --m_nLocks; }
    HRESULT CanUnloadNow() const { return m_nLocks == 0 ? S_OK : S_FALSE; }

private:
    std::atomic<int> m_nLocks = 0;
};

// An object's own IUnknown: its reference count, and with it its life. An outer object holds its parts by this.
class CObjectRoot : public IUnknown {
public:
    explicit CObjectRoot(CComModule& module) : m_module(module) { m_module.Lock(); }
    CObjectRoot(const CObjectRoot&) = delete;
    CObjectRoot& operator=(const CObjectRoot&) = delete;
    virtual ~CObjectRoot() { m_module.Unlock(); }

    HRESULT QueryInterface(const GUID& iid, void** result) final;
    std::uint32_t AddRef() final { return ++m_nReferences; }
    std::uint32_t Release() final;

private:
    // Null when the object lacks the interface. Takes no reference.
    virtual IUnknown* FindInterface(const GUID& iid) = 0;

    CComModule& m_module;
    std::uint32_t m_nReferences = 0;
};

// The base of a class that implements `Interfaces`. Their IUnknown methods go to the outer object when there is one,
// and else to the object's root.
template <class... Interfaces>
class CObject : public Interfaces... {
public:
    HRESULT QueryInterface(const GUID& iid, void** result) final { return m_pOwner->QueryInterface(iid, result); }
    std::uint32_t AddRef() final { return m_pOwner->AddRef(); }
    std::uint32_t Release() final { return m_pOwner->Release(); }

    void SetOwner(IUnknown& owner) { m_pOwner = &owner; }

    // A class hides this to answer to further identities.
    IUnknown* FindInterface(const GUID& iid) {
        IUnknown* found = nullptr;
        (void)((iid == Interfaces::IID && (found = static_cast<Interfaces*>(this))) || ...);
        return found;
    }

protected:
    ~CObject() = default;

private:
    IUnknown* m_pOwner = nullptr;
};

// Makes a `Class` from `arguments` and returns its root.
template <class Class, class... Arguments>
CComPtr<IUnknown> MakeObject(CComModule& module, IUnknown* outer, Arguments&&... arguments) {
    struct Root final : CObjectRoot {
        Root(CComModule& server, Arguments&&... values)
            : CObjectRoot(server), object(std::forward<Arguments>(values)...) {}
        IUnknown* FindInterface(const GUID& iid) override { return object.FindInterface(iid); }
        Class object;
    };
    auto root = std::make_unique<Root>(module, std::forward<Arguments>(arguments)...);
    root->object.SetOwner(outer ? *outer : *root);
    return CComPtr<IUnknown>(root.release());
}

// Makes a `Class` that stands alone and gives it to the caller of a method.
template <class Class, class Interface, class... Arguments>
HRESULT HandOutNew(CComModule& module, Interface** result, Arguments&&... arguments) {
    const CComPtr<IUnknown> root = MakeObject<Class>(module, nullptr, std::forward<Arguments>(arguments)...);
    return HandOut(root.As<Interface>().Get(), result);
}

// The factory of a `Class` that is constructed from its module and may be aggregated.
template <class Class>
class CClassFactory final : public CObject<IClassFactory> {
public:
    explicit CClassFactory(CComModule& module) : m_module(module) {}

    HRESULT CreateInstance(IUnknown* outer, const GUID& iid, void** result) override {
        if (outer && iid != IUnknown::IID) return Refuse(CLASS_E_NOAGGREGATION, result);
        return MakeObject<Class>(m_module, outer, m_module)->QueryInterface(iid, result);
    }

    HRESULT LockServer(std::int32_t lock) override {
        lock != 0 ? m_module.Lock() : m_module.Unlock();
        return S_OK;
    }

private:
    CComModule& m_module;
};

}  // namespace mirvale::com

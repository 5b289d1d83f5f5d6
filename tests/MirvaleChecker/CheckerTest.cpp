/*
 * Loads the checker library as a COM server and tests its registration, its lifetime rules and the
 * interfaces of its object. Create() registers the library and makes the object through its
 * ProgID, so most tests take the same path as a host would. CHostObject plays the host's side and
 * counts the references held on it. The fixture's destructor then checks after each test that no
 * object and no reference to the host is left.
 */
#include <gmock/gmock.h>

#include "MirvaleChecker/MirvaleCheckerLib.h"
#include "platform/Folders.h"
#include "platform/com/Server.h"
#include "tests/support/FullDisk.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestHome.h"

namespace mirvale::test {
namespace {

using namespace com;

constexpr Text PROG_ID = "MirvaleChecker.IsInstalled";
const std::string CLASS_KEY = R"(CLSID\{2E5599EF-60E7-4B6F-920A-275BDE80C443})";

// A host's object, which serves as site, sink and outer object.
struct CHostObject final : IUnknown {
    // Detach() hands the reference taken by the temporary pointer to the caller, who must release
    // it.
    HRESULT QueryInterface(const GUID& iid, void** result) override {
        if (iid != IUnknown::IID && iid != DIID_IIsInstalledEvents) return Refuse(E_NOINTERFACE, result);
        *result = CComPtr<IUnknown>(this).Detach();
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++references; }
    // Reaching zero frees nothing, because the host is a member of the fixture. The count serves
    // only to show references that were not given back.
    std::uint32_t Release() override { return --references; }

    std::uint32_t references = 0;
};

class Checker : public testing::Test {
protected:
    // The pointers local to a test body are gone by now, so whatever still counts here was leaked.
    // The members are still alive while this body runs, so the library can be asked.
    ~Checker() override {
        EXPECT_EQ(library.CanUnloadNow(), S_OK) << "an object was not freed";
        EXPECT_EQ(host.references, 0U);
    }

    template <class Interface>
    CComPtr<Interface> Create(IUnknown* outer = nullptr) {
        EXPECT_EQ(library.RegisterServer(), S_OK);
        CComPtr<Interface> object;
        EXPECT_EQ(CreateInstance(PROG_ID, outer, Interface::IID, object.ReceiveUntyped()), S_OK);
        return object;
    }

    // The object is released on return, so only the result remains and the library is not kept in
    // use.
    static HRESULT TryToCreate(Text progId) {
        CComPtr<IUnknown> object;
        return CreateInstance(progId, nullptr, IUnknown::IID, object.ReceiveUntyped());
    }

    // Must stay above library, which is initialized from it. canonical() resolves links and throws
    // if the file does not exist.
    const Path file = canonical(ProgramFolder() / "libMirvaleChecker.so");
    const CServerLibrary library{file};
    CHostObject host;
};

TEST_F(Checker, CanBeCreatedByItsProgIdOnlyWhileRegistered) {
    EXPECT_EQ(TryToCreate(PROG_ID), CO_E_CLASSSTRING);
    {
        // Registration runs out of space within this block. It must report that and leave no
        // half-written class behind, which the next lookup confirms.
        const CFullDisk disk(100);
        EXPECT_TRUE(Failed(library.RegisterServer()));
    }
    EXPECT_EQ(TryToCreate(PROG_ID), CO_E_CLASSSTRING);

    ASSERT_EQ(library.RegisterServer(), S_OK);
    EXPECT_EQ(TryToCreate(PROG_ID), S_OK);
    // The lookup ignores case and also accepts the ProgID with its version number.
    EXPECT_EQ(TryToCreate("mirvalechecker.isinstalled.1"), S_OK);

    ASSERT_EQ(library.UnregisterServer(), S_OK);
    EXPECT_EQ(TryToCreate(PROG_ID), CO_E_CLASSSTRING);
}

TEST_F(Checker, CannotBeCreatedOnceItsFileIsGone) {
    // The blank, percent sign, quotes and backslash must all survive being written to the class
    // store and read back, as the path is compared in full below.
    const Path copy = TestHome() / R"(100% "odd" \ name.so)";
    copy_file(file, copy);
    ASSERT_EQ(CServerLibrary(copy).RegisterServer(), S_OK);
    EXPECT_EQ(CClassStore().Get(CLASS_KEY + "\\InprocServer32"), canonical(copy));
    remove(copy);
    // The keys are still there, so the ProgID is found and the error concerns the file, unlike
    // CO_E_CLASSSTRING for an unknown ProgID.
    EXPECT_EQ(TryToCreate(PROG_ID), CO_E_DLLNOTFOUND);
}

TEST_F(Checker, RegistersOneSetOfKeysAndRemovesOnlyItsOwn) {
    {
        CClassStore store;
        // The first key lies below the checker's own class and must vanish on registration. The
        // second merely begins with the checker's ProgID, so removing keys by prefix would wrongly
        // take it too.
        store.Set(CLASS_KEY + "\\Stale", "", "of an older version");
        store.Set("MirvaleChecker.IsInstalledToo", "", "somebody else's");
        ASSERT_TRUE(store.Save());
    }
    const Path classes = MakerConfigFolder() / "classes";
    library.RegisterServer();
    const std::string once = FileContent(classes);
    library.RegisterServer();
    // Registering again must reproduce the file exactly, without piling up keys.
    EXPECT_EQ(FileContent(classes), once);
    {
        const CClassStore store;
        EXPECT_FALSE(store.HasKey(CLASS_KEY + "\\Stale"));
        EXPECT_TRUE(store.HasKey(CLASS_KEY + "\\Programmable"));
        EXPECT_EQ(store.Get(CLASS_KEY + "\\InprocServer32", "ThreadingModel"), "Apartment");
        EXPECT_EQ(store.Get(CLASS_KEY, "AppID"), "{25BE691A-80B1-4890-BD08-B93AE0531254}");
        EXPECT_EQ(store.Get(R"(TypeLib\{161DEE48-665E-4912-A91C-DC15DC80381A}\1.0)"),
                  "MirvaleChecker 1.0 タイプ ライブラリ");
    }

    library.UnregisterServer();
    // The neighbour's key survives, as do the shared parents AppID and CLSID, now empty. The whole
    // text is compared, so the order of the keys counts as well.
    EXPECT_EQ(FileContent(classes), R"("MirvaleChecker.IsInstalledToo" "" "somebody else's"
"AppID" "" ""
"CLSID" "" ""
)");
}

TEST_F(Checker, TheLibraryStaysWhileObjectsOrLocksExist) {
    CComPtr<IClassFactory> factory;
    EXPECT_EQ(library.GetClassObject(APPID_MirvaleChecker, IClassFactory::IID, factory.ReceiveUntyped()),
              CLASS_E_CLASSNOTAVAILABLE);
    // The first round locks and the second undoes that lock. The factory is released before each
    // check, so in the first round the lock alone keeps the library loaded.
    for (const bool lock : {true, false}) {
        ASSERT_EQ(library.GetClassObject(CLSID_IsInstalled, IClassFactory::IID, factory.ReceiveUntyped()), S_OK);
        factory->LockServer(lock);
        factory = {};
        EXPECT_EQ(library.CanUnloadNow(), lock ? S_FALSE : S_OK);
    }
    const auto object = Create<IDispatch>();
    EXPECT_EQ(library.CanUnloadNow(), S_FALSE);
}

TEST_F(Checker, EveryInterfaceLeadsBackToTheSameObject) {
    const auto object = Create<IUnknown>();
    for (const GUID& iid : {IIsInstalled::IID, IDispatch::IID, ISupportErrorInfo::IID, IConnectionPointContainer::IID,
                            IObjectWithSite::IID, IObjectSafety::IID}) {
        CComPtr<IUnknown> face;
        ASSERT_EQ(object->QueryInterface(iid, face.ReceiveUntyped()), S_OK) << ToText(iid);
        // COM identifies an object by its IUnknown pointer, so asking for it through any of these
        // interfaces must give the same address.
        EXPECT_EQ(face.As<IUnknown>().Get(), object.Get());
        EXPECT_EQ(object.As<ISupportErrorInfo>()->InterfaceSupportsErrorInfo(iid),
                  iid == IIsInstalled::IID ? S_OK : S_FALSE);
    }
    // The connection point is an object of its own, reached through the container and not through
    // QueryInterface.
    EXPECT_FALSE(object.As<IConnectionPoint>());
}

TEST_F(Checker, DescribesItselfAndHasNoMembers) {
    const auto object = Create<IDispatch>();
    CComPtr<ITypeDescription> description;
    EXPECT_EQ(object->GetTypeInfo(1, 0, description.Receive()), DISP_E_BADINDEX);
    ASSERT_EQ(object->GetTypeInfo(0, 0, description.Receive()), S_OK);
    EXPECT_EQ(description->GetType()->name, "IIsInstalled");
    EXPECT_EQ(description->GetLibrary()->name, "MirvaleCheckerLib");

    const char16_t* name = u"version";
    std::int32_t member = 0;
    EXPECT_EQ(object->GetIDsOfNames({}, &name, 1, 0, &member), DISP_E_UNKNOWNNAME);
    // Starts as 0, so this shows that the failed lookup wrote DISPID_UNKNOWN.
    EXPECT_EQ(member, DISPID_UNKNOWN);
}

TEST_F(Checker, AsAPartItAnswersForItsOuterObject) {
    // With an outer object, root is the part's own IUnknown, which does not count on the host.
    // Other interfaces pass their reference counting and queries to the host: safety raises its
    // count from 0 to 1, and asking safety for IUnknown yields the host itself.
    const auto root = Create<IUnknown>(&host);
    EXPECT_EQ(host.references, 0U) << "a part must not keep its outer object alive";
    const auto safety = root.As<IObjectSafety>();
    ASSERT_TRUE(safety);
    EXPECT_EQ(host.references, 1U);
    EXPECT_EQ(safety.As<IUnknown>().Get(), &host);

    CComPtr<IDispatch> other;
    // A part may be created only through IUnknown, since the outer object needs the one pointer
    // that is not forwarded.
    EXPECT_EQ(CreateInstance(PROG_ID, &host, IDispatch::IID, other.ReceiveUntyped()), CLASS_E_NOAGGREGATION);
}

TEST_F(Checker, KeepsItsSiteAndSinksUntilItsEnd) {
    auto object = Create<IObjectWithSite>();
    CComPtr<IUnknown> site;
    EXPECT_EQ(object->GetSite(IUnknown::IID, site.ReceiveUntyped()), E_FAIL);
    object->SetSite(&host);
    EXPECT_EQ(object->GetSite(IUnknown::IID, site.ReceiveUntyped()), S_OK);
    EXPECT_EQ(site.Get(), &host);

    const auto container = object.As<IConnectionPointContainer>();
    CComPtr<IConnectionPoint> point, listed;
    EXPECT_EQ(container->FindConnectionPoint(IDispatch::IID, point.Receive()), CONNECT_E_NOCONNECTION);
    ASSERT_EQ(container->FindConnectionPoint(DIID_IIsInstalledEvents, point.Receive()), S_OK);
    CComPtr<IEnumConnectionPoints> points;
    ASSERT_EQ(container->EnumConnectionPoints(points.Receive()), S_OK);
    EXPECT_EQ(points->Next(1, listed.Receive(), nullptr), S_OK);
    EXPECT_EQ(listed.Get(), point.Get());
    EXPECT_EQ(points->Next(1, listed.Receive(), nullptr), S_FALSE);

    std::uint32_t first = 0, second = 0;
    // The object does not offer the event interface, so it is refused as a sink.
    EXPECT_EQ(point->Advise(object.Get(), &first), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(point->Advise(&host, &first), S_OK);
    EXPECT_EQ(point->Advise(&host, &second), S_OK);
    // The same sink was connected twice under two cookies. Removing one must leave the other, and
    // a cookie is spent after one use.
    EXPECT_EQ(point->Unadvise(first), S_OK);
    EXPECT_EQ(point->Unadvise(first), CONNECT_E_NOCONNECTION);

    CComPtr<IEnumConnections> connections;
    ASSERT_EQ(point->EnumConnections(connections.Receive()), S_OK);
    Connection found[2];
    std::uint32_t count = 0;
    // Two are asked for and one is left, so the result is S_FALSE with a count of 1.
    EXPECT_EQ(connections->Next(2, found, &count), S_FALSE);
    ASSERT_EQ(count, 1U);
    EXPECT_EQ(found[0].cookie, second);
    // The enumerator's reference belongs to the caller. The site and the second connection are
    // left in place, so the fixture's check of the host shows that the object gives both back when
    // it ends.
    found[0].sink->Release();
}

TEST_F(Checker, SafetyOptionsChangeOnlyUnderTheMask) {
    const auto safety = Create<IObjectSafety>();
    // The steps run on one object, so each after value builds on the last. In the final row, mask
    // 1 clears bit 1 of the current 3 and the enabled 4 lies outside the mask: (3 & ~1) | (4 & 1)
    // = 2. That row sets the options through one interface and they are read through another, so
    // they are shared.
    const struct {
        GUID iid;
        std::uint32_t mask, enabled;
        HRESULT result;
        std::uint32_t after;
    } steps[] = {
        {IDispatch::IID, 4, 4, E_FAIL, 0},
        {IClassFactory::IID, 3, 3, E_NOINTERFACE, 0},
        {IDispatch::IID, 3, 3, S_OK, 3},
        {IIsInstalled::IID, 1, 4, S_OK, 2},
    };
    std::uint32_t supported = 0, current = 0;
    for (const auto& step : steps) {
        EXPECT_EQ(safety->SetInterfaceSafetyOptions(step.iid, step.mask, step.enabled), step.result);
        EXPECT_EQ(safety->GetInterfaceSafetyOptions(IDispatch::IID, &supported, &current), S_OK);
        EXPECT_EQ(supported, 3U);
        EXPECT_EQ(current, step.after);
    }
    EXPECT_EQ(safety->GetInterfaceSafetyOptions(IClassFactory::IID, &supported, &current), E_NOINTERFACE);
    // Both variables held nonzero values from the loop, so the failed call must have cleared them.
    EXPECT_EQ(supported | current, 0U);
}

}  // namespace
}  // namespace mirvale::test

// What a host knows of the installation checker: its identities, its interfaces and its type library.
#pragma once

#include "platform/com/TypeLibrary.h"

namespace mirvale {

constexpr com::GUID CLSID_IsInstalled = com::Guid("{2E5599EF-60E7-4B6F-920A-275BDE80C443}");
constexpr com::GUID APPID_MirvaleChecker = com::Guid("{25BE691A-80B1-4890-BD08-B93AE0531254}");
constexpr com::GUID LIBID_MirvaleCheckerLib = com::Guid("{161DEE48-665E-4912-A91C-DC15DC80381A}");
// _IIsInstalledEvents, an IDispatch without events.
constexpr com::GUID DIID_IIsInstalledEvents = com::Guid("{95CB9B2C-BF31-47ED-9DB2-C21CD0886235}");

// It has no members: that the object could be created is the whole answer.
struct IIsInstalled : com::IDispatch {
    static constexpr com::GUID IID = com::Guid("{D851749A-EE7C-4699-A238-FD96DE52AB92}");

protected:
    ~IIsInstalled() = default;
};

constexpr com::TypeDescription CHECKER_TYPES[] = {
    {.kind = com::TypeKind::DualInterface,
     .guid = IIsInstalled::IID,
     .name = "IIsInstalled",
     .help = "IIsInstalled インターフェイス",
     .base = com::IDispatch::IID},
    {.kind = com::TypeKind::DispatchInterface,
     .guid = DIID_IIsInstalledEvents,
     .name = "_IIsInstalledEvents",
     .help = "_IIsInstalledEvents インターフェイス",
     .base = com::IDispatch::IID},
    {.kind = com::TypeKind::Class,
     .guid = CLSID_IsInstalled,
     .name = "IsInstalled",
     .help = "IsInstalled Class",
     .defaultInterface = IIsInstalled::IID,
     .defaultSource = DIID_IIsInstalledEvents},
};

constexpr com::TypeLibrary CHECKER_TYPE_LIBRARY{.guid = LIBID_MirvaleCheckerLib,
                                                .name = "MirvaleCheckerLib",
                                                .help = "MirvaleChecker 1.0 タイプ ライブラリ",
                                                .majorVersion = 1,
                                                .minorVersion = 0,
                                                .types = CHECKER_TYPES};

}  // namespace mirvale

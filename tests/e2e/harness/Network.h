// A small internet of network namespaces, with no way out. It has no name in the system and ends with the test process.
//
//     gateway 10.0.0.1 ─┬─ 10.0.0.2 NAT router ── computer 192.168.1.2
//                       └─ 10.0.0.3 NAT router ── computer 192.168.1.2
#pragma once

#include <functional>
#include <list>

#include "platform/Descriptor.h"
#include "platform/Text.h"

namespace mirvale::test {

class CNetworkHost {
public:
    // Making one takes the rights of root.
    static bool IsAllowed();

    CNetworkHost();

    // The programs that `task` starts run on this host.
    void Run(const std::function<void()>& task) const;
    // Returns what the script has printed; throws when it fails.
    std::string Shell(const std::string& script) const;
    // A cable from a new device of this host to a new one of the other.
    void Connect(const std::string& device, const CNetworkHost& other, const std::string& otherDevice) const;

private:
    CDescriptor m_namespace;
};

// A computer behind a router that lets in only answers to what went out.
class CHomeNetwork {
public:
    CHomeNetwork(const CNetworkHost& internet, int number);

    const CNetworkHost& Computer() const { return m_computer; }

    // Of those on their way in. No two in a row are lost, so whatever is sent three times does arrive.
    void LoseOnePacketIn(int count) const;
    int LostPackets() const;

private:
    CNetworkHost m_router;
    CNetworkHost m_computer;
};

class CInternet {
public:
    static constexpr const char* SERVER_ADDRESS = "10.0.0.1";

    CInternet();

    const CNetworkHost& Server() const { return m_server; }
    const CHomeNetwork& AddHome();

private:
    CNetworkHost m_server;
    std::list<CHomeNetwork> m_listHome;
};

}  // namespace mirvale::test

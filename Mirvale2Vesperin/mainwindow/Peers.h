// The other users as the phone deals with them: who they are, which of our requests each has yet to answer, and how a
// relation with one is ended. UI thread only.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "MirvaleSocket/directory/NameService.h"
#include "MirvaleSocket/signalling/Telephone.h"

namespace mirvale {

class CMyPhoneBook;

// A user whom the name service knows.
struct CPeer {
    std::string address;
    std::shared_ptr<CUserInfo> info;

    Text Via() const { return info->m_strGateway; }
    std::uint16_t TerminalType() const { return info->m_nTerminalType; }
};

class CPeers {
public:
    CPeers(CTelephone& telephone, CNameService& nameService, const CMyPhoneBook& book)
        : m_telephone(telephone), m_nameService(nameService), m_myPhoneBook(book) {}

    // Empty while offline.
    std::string Gateway() const { return m_nameService.GetGateway(); }

    // Peers and connections share their names, so ending a call with such a "user" would cut the gateway off.
    bool IsGateway(Text address) const { return address == Gateway(); }

    std::optional<CPeer> Find(Text address) const;
    // An unknown user is taken for a phone like this one behind the current gateway. Only the second files it.
    CPeer FindOrAssume(Text address) const;
    CPeer FindOrAdd(Text address);
    // Those of `addresses` who are known; the others are closed.
    std::vector<CPeer> FindOrClose(std::span<const std::string> addresses);
    bool IsRecorder(Text address) const;
    std::string GetDisplayName(Text address) const;
    // The name under which our user keeps the address; empty when it is not in the own book.
    std::string BookName(Text address) const;

    // Makes sure that records can travel to the peer.
    bool Connect(const CPeer& peer);
    // Extension records name no gateway, so they need a connection under the peer's own name.
    bool ConnectExtension(const CPeer& peer);

    // An answer counts only after Await(), and only once.
    void Await(Text address, ControlCommand request);
    bool IsAwaited(Text address, ControlCommand request) const;
    bool StopAwaiting(Text address, ControlCommand request);

    // Every relation ends here. The teardown follows as a message of its own, and finishes with Forget().
    void Close(Text address, CloseReason reason = CLOSE_NORMAL);
    // An error line, then Close().
    void Fail(Text step, Text message, Text address);
    bool IsClosing(Text address) const { return m_setClosing.contains(address); }
    void Forget(Text address);

private:
    CTelephone& m_telephone;
    CNameService& m_nameService;
    const CMyPhoneBook& m_myPhoneBook;
    std::set<std::pair<std::string, ControlCommand>> m_setAwaited;
    std::set<std::string, std::less<>> m_setClosing;
};

// Sends a record that has nothing in it but the two addresses.
using BareSender = bool (*)(CPeers&, CTelephone&, const CPeer&);

// Any such sender of the engine in that one shape, whether it goes through a gateway or is an extension's.
template <auto sender>
bool SendBare(CPeers& peers, CTelephone& telephone, const CPeer& peer) {
    if constexpr (std::is_invocable_v<decltype(sender), CTelephone&, Text, Text>) {
        return (telephone.*sender)(peer.address, peer.Via());
    } else {
        return peers.ConnectExtension(peer) && (telephone.*sender)(peer.address);
    }
}

}  // namespace mirvale

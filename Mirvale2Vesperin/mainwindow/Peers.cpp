#include "Mirvale2Vesperin/mainwindow/Peers.h"

#include "Mirvale2Vesperin/mainwindow/PhoneLog.h"
#include "Mirvale2Vesperin/mainwindow/Profile.h"
#include "MirvaleCommon/books/MyPhoneBook.h"
#include "shared/Address.h"

namespace mirvale {

std::optional<CPeer> CPeers::Find(Text address) const {
    std::shared_ptr<CUserInfo> info = m_nameService.Lookup(address);
    if (!info) return std::nullopt;
    return CPeer{std::string(address), std::move(info)};
}

CPeer CPeers::FindOrAssume(Text address) const {
    if (std::optional<CPeer> known = Find(address)) return *known;

    const auto info = std::make_shared<CUserInfo>();
    info->m_nTerminalType = OWN_TERMINAL_TYPE;
    info->m_strControlHost = info->m_strGateway = Gateway();
    info->m_nControlPort = info->m_nAudioPort = info->m_nImagePort = 0;
    return {std::string(address), info};
}

CPeer CPeers::FindOrAdd(Text address) {
    CPeer peer = FindOrAssume(address);
    m_nameService.SetAt(address, peer.info);
    return peer;
}

std::vector<CPeer> CPeers::FindOrClose(std::span<const std::string> addresses) {
    std::vector<CPeer> found;
    for (const std::string& address : addresses) {
        if (std::optional<CPeer> peer = Find(address)) {
            found.push_back(std::move(*peer));
        } else {
            Close(address);
        }
    }
    return found;
}

bool CPeers::IsRecorder(Text address) const {
    const std::optional<CPeer> peer = Find(address);
    return peer && peer->TerminalType() == TERMINAL_TYPE_RECORDER;
}

std::string CPeers::GetDisplayName(Text address) const {
    if (std::string name = BookName(address); !name.empty()) return name;
    if (const std::optional<CPeer> peer = Find(address)) {
        return peer->info->m_strAltAddress.empty() ? peer->info->m_strName : peer->info->m_strAltName;
    }
    std::string user;
    std::string sub;
    return SplitAddress(address, user, sub) ? user : std::string(address);
}

std::string CPeers::BookName(Text address) const {
    return m_myPhoneBook.GetName(address);
}

bool CPeers::Connect(const CPeer& peer) {
    return m_telephone.CreateControlClient(peer.address, peer.info->m_strControlHost, peer.info->m_nControlPort,
                                           peer.Via());
}

bool CPeers::ConnectExtension(const CPeer& peer) {
    const CUserInfo& info = *peer.info;
    if (!info.m_strControlHost.empty() && info.m_nControlPort != 0) {
        return m_telephone.CreateControlClient(peer.address, info.m_strControlHost, info.m_nControlPort, {});
    }
    m_telephone.CarryControl(peer.address, peer.Via());
    return !peer.Via().empty();
}

void CPeers::Await(Text address, ControlCommand request) {
    m_setAwaited.emplace(address, request);
}

bool CPeers::IsAwaited(Text address, ControlCommand request) const {
    return m_setAwaited.contains({std::string(address), request});
}

bool CPeers::StopAwaiting(Text address, ControlCommand request) {
    return m_setAwaited.erase({std::string(address), request}) != 0;
}

void CPeers::Close(Text address, CloseReason reason) {
    if (m_setClosing.emplace(address).second) m_telephone.CloseControl(address, reason);
}

void CPeers::Fail(Text step, Text message, Text address) {
    LogFailure(step, message, address);
    Close(address);
}

void CPeers::Forget(Text address) {
    m_telephone.DeleteAudio(address);
    m_telephone.DeleteImage(address);
    m_telephone.DeleteControl(address);
    std::erase_if(m_setAwaited, [address](const auto& awaited) { return awaited.first == address; });
    m_setClosing.erase(std::string(address));
}

}  // namespace mirvale

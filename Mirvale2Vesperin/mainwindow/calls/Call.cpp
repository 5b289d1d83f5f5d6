#include "Mirvale2Vesperin/mainwindow/calls/Call.h"

#include "shared/Strings.h"

namespace mirvale {

bool CCall::IsTalkPartner(Text address) const {
    return IsStringInArray(address, m_listTalkPartner);
}

std::vector<std::string> CCall::CallPeers() const {
    std::vector<std::string> peers = m_listTalkPartner;
    for (const CallLegs* legs : {&m_listCalling, &m_listMtCalling, &m_listExCalling}) {
        for (const CallLeg& leg : *legs) peers.push_back(leg.address);
    }
    if (!m_strExPartner.empty()) peers.push_back(m_strExPartner);
    peers.insert(peers.end(), m_listFilePartner.begin(), m_listFilePartner.end());
    return peers;
}

bool CCall::IsCallPeer(Text address) const {
    return IsStringInArray(address, CallPeers());
}

}  // namespace mirvale

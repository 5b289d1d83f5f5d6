// What the client knows about one other user, from presence notices and negotiations. Used on the UI thread.
#pragma once

#include <string>
#include <vector>

#include "MirvaleSocket/signalling/ControlRecord.h"

namespace mirvale {

// The members that an assignment copies.
struct UserProfile {
    std::uint32_t m_nVersion = 0;
    std::uint16_t m_nTerminalType = 0;
    std::string m_strName;
    // When there is an alternative address, the alternative name is the one to show.
    std::string m_strAltAddress;
    std::string m_strAltName;

    std::string m_strControlHost;
    int m_nControlPort = PORT_CONTROL;
    std::string m_strAudioHost;
    int m_nAudioPort = PORT_AUDIO;
    std::string m_strImageHost;
    int m_nImagePort = PORT_IMAGE;

    std::string m_strAudioCodec = "IPP_G722.1";
    std::string m_strImageCodec = "JPEG";
    std::vector<std::string> m_arrAudioCodecs;
    std::vector<std::string> m_arrSecondList;
    std::vector<std::string> m_arrThirdList;

    // Set by a sweep and cleared by whoever hears from the user; the next sweep forgets a user who still has it.
    bool m_bSweepMark = false;
    // The via of records to the user, and the host for address discovery. CNameService::Lookup() refreshes both.
    std::string m_strGateway;
    std::string m_strDNSServer;
    // Seconds until a call partner counts as gone; 0 while nobody is counting.
    int m_nAliveCount = 0;
};

class CUserInfo : public UserProfile {
public:
    CUserInfo() = default;
    CUserInfo(const CUserInfo&) = default;

    CUserInfo& operator=(const CUserInfo& other) {
        UserProfile::operator=(other);
        return *this;
    }

    // The last byte of the user's presence notice. An assignment leaves it alone.
    int m_nFlag = 0;
};

}  // namespace mirvale

// The bodies of the call records, as values. A body that is cut short or malformed gives nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Mirvale2Vesperin/mainwindow/Selection.h"
#include "MirvaleSocket/signalling/ControlRecord.h"

namespace mirvale {

class CUserInfo;

enum ConferenceMode : std::uint16_t {
    MT_MODE_INVITE = 0,
    MT_MODE_JOIN = 1,  // an invitee introduces itself to a party that already talks
};

// A Negotiation request or answer of any call family. What is optional here only some of them tell about the sender.
struct Negotiation {
    struct CodecLists {
        std::vector<std::string> audio, second;
    };
    struct Alternative {
        std::string address, name;
    };

    std::string name;
    std::uint16_t mode = MT_MODE_INVITE;
    std::optional<std::uint32_t> version;
    std::optional<std::uint16_t> terminalType;
    std::string audioCodec;
    std::string imageCodec;
    std::optional<CodecLists> lists;
    std::optional<Alternative> alternative;

    void StoreIn(CUserInfo& user) const;
};

std::optional<Negotiation> ParseNegotiation(const T_CONTROL& record);

// A Talk request or answer of any call family.
struct TalkEndpoints {
    std::string audioHost;
    std::int32_t audioPort = 0;
    std::string imageHost;
    std::int32_t imagePort = 0;
    std::int32_t flag = 0;
};

std::optional<TalkEndpoints> ParseTalk(const T_CONTROL& record);

// Whom to call, and under which name.
struct CallTargets {
    std::vector<std::string> addresses;
    PartnerLabel label;
};

std::optional<CallTargets> ParseTransfer(const T_CONTROL& record);

// Those who already take part in the conference.
std::optional<std::vector<std::string>> ParseConferenceParties(const T_CONTROL& record);

}  // namespace mirvale

#include "Mirvale2Vesperin/mainwindow/calls/CallRecords.h"

#include "MirvaleSocket/directory/UserInfo.h"

namespace mirvale {

void Negotiation::StoreIn(CUserInfo& user) const {
    user.m_nAliveCount = 0;
    user.m_strName = name;
    user.m_nVersion = version.value_or(user.m_nVersion);
    user.m_nTerminalType = terminalType.value_or(user.m_nTerminalType);
    user.m_strAudioCodec = audioCodec;
    user.m_strImageCodec = imageCodec;
    if (lists) {
        user.m_arrAudioCodecs = lists->audio;
        user.m_arrSecondList = lists->second;
    }
    if (alternative) {
        user.m_strAltAddress = alternative->address;
        user.m_strAltName = alternative->name;
    }
}

std::optional<Negotiation> ParseNegotiation(const T_CONTROL& record) {
    const bool request = record.header.kind == KIND_ENQ;
    const bool twoParty = record.header.command == CMD_NEGOTIATION;
    const bool conferenceRequest = request && record.header.command == CMD_MT_NEGOTIATION;

    CRecordReader body = record.Fields();
    Negotiation negotiation{.name = body.String()};
    if (conferenceRequest) negotiation.mode = body.U16();
    const std::uint32_t version = body.U32();
    const std::uint16_t terminalType = body.U16();
    if (twoParty) negotiation.version = version;
    if (twoParty || conferenceRequest) negotiation.terminalType = terminalType;
    negotiation.audioCodec = body.String();
    negotiation.imageCodec = body.String();
    if (request) negotiation.lists = {body.List(), body.List()};
    if (twoParty && !body.AtEnd()) negotiation.alternative = {body.String(), body.String()};
    return body.Ok() ? std::optional(std::move(negotiation)) : std::nullopt;
}

std::optional<TalkEndpoints> ParseTalk(const T_CONTROL& record) {
    CRecordReader body = record.Fields();
    TalkEndpoints talk{body.String(), body.I32(), body.String(), body.I32()};
    if (!body.AtEnd()) talk.flag = body.I32();
    return body.Ok() ? std::optional(std::move(talk)) : std::nullopt;
}

std::optional<CallTargets> ParseTransfer(const T_CONTROL& record) {
    CRecordReader body = record.Fields();
    CallTargets targets{.addresses = body.List(), .label = {body.String(), body.String()}};
    return body.Ok() ? std::optional(std::move(targets)) : std::nullopt;
}

std::optional<std::vector<std::string>> ParseConferenceParties(const T_CONTROL& record) {
    CRecordReader body = record.Fields();
    body.String();  // The inviter's name, which its Negotiation has told us already.
    std::vector<std::string> parties = body.List();
    return body.Ok() ? std::optional(std::move(parties)) : std::nullopt;
}

}  // namespace mirvale

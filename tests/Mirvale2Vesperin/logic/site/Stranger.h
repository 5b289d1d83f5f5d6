// A peer that says what the test tells it to, in whatever order, and nothing by itself. What it sends is not checked by
// the gateway; what the phones send it is in the gateway's list.
#pragma once

#include "tests/Mirvale2Vesperin/logic/site/LocalGateway.h"
#include "tests/Mirvale2Vesperin/logic/site/Phone.h"

namespace mirvale::test {

// A call family is named by its Negotiation; its other steps follow that code in this order.
enum class Step { Negotiation, Set, Call, Ring, Talk };

constexpr ControlCommand CommandOf(ControlCommand family, Step step) {
    return static_cast<ControlCommand>(family + static_cast<int>(step));
}

class CStranger {
public:
    explicit CStranger(CLocalGateway& gateway, const User& user = STRANGER);

    // With the two addresses and no more.
    CRecordBuilder Record(const CPhone& phone, Kind kind, std::uint8_t command) const;
    // Complete, as a phone would build it, but from the members below.
    CRecordBuilder WholeRecord(const CPhone& phone, Kind kind, std::uint8_t command) const;

    // Post() only puts it on the line; the others return when the site has settled.
    void Post(const CPhone& phone, const CRecordBuilder& record);
    void Send(const CPhone& phone, const CRecordBuilder& record);
    void Send(const CPhone& phone, Kind kind, std::uint8_t command) { Send(phone, WholeRecord(phone, kind, command)); }

    void Greet(const CPhone& phone) { Send(phone, KIND_ENQ, CMD_STATUS_NOTIFY); }
    // The steps from the Negotiation to the Ring, as the caller and as the callee.
    void RingUp(const CPhone& phone, ControlCommand family = CMD_NEGOTIATION) { SetUp(phone, KIND_ENQ, family); }
    void LetRing(const CPhone& phone, ControlCommand family = CMD_NEGOTIATION) { SetUp(phone, KIND_ACK, family); }
    // All the notices that make a partner send its sound and pictures here.
    void AskForMedia(const CPhone& phone);
    // A call that the phone's user answers.
    void TalkWith(CPhone& phone);

    int Heard(const CPhone& phone, Kind kind, ControlCommand command) const {
        return m_gateway.Count(phone.address, address, kind, command);
    }

    std::string address;
    std::string codec = "IPP_G722.1";
    std::uint16_t terminalType = OWN_TERMINAL_TYPE;
    std::uint16_t conferenceMode = MT_MODE_INVITE;
    int recordPermit = 0;
    Texts others;  // the parties of its conference, and the targets of its transfer
    std::string fileName = "memo.txt";
    std::uint32_t fileSize = 4;
    std::string chunk = "memo";

    // What has come in on its media socket.
    int sounds = 0;
    int pictureFragments = 0;
    int pictures = 0;  // those that were sent to their end

private:
    void SetUp(const CPhone& phone, Kind kind, ControlCommand family);
    void AddNegotiation(CRecordBuilder& record, Kind kind) const;
    void OnDatagram(ByteView datagram);

    CLocalGateway& m_gateway;
    CDatagramSocket m_media;
};

}  // namespace mirvale::test

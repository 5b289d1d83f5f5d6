/*
 * Builds records in the stranger's name and puts them on a phone's line with Inject(), past the
 * gateway's service. WholeRecord() picks the fields by command and fills many of them from the
 * public members, which a test may change beforehand. The longer sequences settle after every
 * record. Media that come back to the stranger's own socket are only counted.
 */
#include "tests/Mirvale2Vesperin/logic/site/Stranger.h"

#include "MirvaleSocket/media/MediaRecord.h"

namespace mirvale::test {

CStranger::CStranger(CLocalGateway& gateway, const User& user)
    : address(user.Address()),
      m_gateway(gateway),
      m_media({.onReceive = [this](ByteView datagram, const Endpoint&) { OnDatagram(datagram); }}) {
    // Must be open before a record is built, because Local() supplies the host and port that the
    // phones are told.
    m_media.Open({gateway.Host()});
}

CRecordBuilder CStranger::Record(const CPhone& phone, Kind kind, std::uint8_t command) const {
    return CRecordBuilder(kind, command).String(address).String(phone.address);
}

CRecordBuilder CStranger::WholeRecord(const CPhone& phone, Kind kind, std::uint8_t command) const {
    CRecordBuilder record = Record(phone, kind, command);
    const auto [host, port] = m_media.Local();
    switch (command) {
    case CMD_NEGOTIATION:
    case CMD_MT_NEGOTIATION:
    case CMD_EX_NEGOTIATION: AddNegotiation(record, kind); return record;
    case CMD_TALK:
    case CMD_MT_TALK:
    case CMD_EX_TALK: return record.String(host).I32(port).String(host).I32(port).I32(0);
    case CMD_MT_RING: return record.String(STRANGER.name).List(others);
    case CMD_TRANS: return record.List(others).String("").String("転送先");
    case CMD_UDP_AUDIO_ADDR: return record.String(host).I32(port).String(codec);
    case CMD_UDP_IMAGE_ADDR: return record.String(host).I32(port).String(DEFAULT_IMAGE_CODEC);
    case CMD_UDP_CHAT_ADDR: return record.String(host).I32(port);
    case CMD_CHAT: return record.String("こんにちは");
    case CMD_STATUS_NOTIFY: return record.Byte(1).U16(terminalType).U32(OWN_VERSION).Byte(0);
    case CMD_FILE_TRANS: return record.String(STRANGER.name).String(fileName).U32(fileSize);
    case CMD_FILE_TRANS_DATA: return record.U32(1).String(fileName).RawBytes(AsBytes(chunk));
    case CMD_FILE_TRANS_END: return record.I32(0);
    // Commands without a case, such as CMD_UDP_AUDIO_INIT, carry the two addresses alone.
    default: return record;
    }
}

void CStranger::AddNegotiation(CRecordBuilder& record, Kind kind) const {
    record.RecordPermit(recordPermit).String(STRANGER.name);
    // Fields are told apart by their order only, so the mode must stay between the name and the
    // version, and only in a conference enquiry.
    if (kind == KIND_ENQ && record.Command() == CMD_MT_NEGOTIATION) record.U16(conferenceMode);
    record.U32(OWN_VERSION).U16(terminalType).String(codec).String(DEFAULT_IMAGE_CODEC);
    if (kind == KIND_ENQ) record.List({}).List({});
}

void CStranger::Post(const CPhone& phone, const CRecordBuilder& record) {
    // A record that cannot be built is passed on as empty bytes.
    m_gateway.Inject(phone.address, record.Build().value_or(Bytes()));
}

void CStranger::Send(const CPhone& phone, const CRecordBuilder& record) {
    Post(phone, record);
    Settle();
}

void CStranger::SetUp(const CPhone& phone, Kind kind, ControlCommand family) {
    // Talk is left out, because it belongs to the answering of the call; TalkWith() sends it
    // separately.
    for (const Step step : {Step::Negotiation, Step::Set, Step::Call, Step::Ring})
        Send(phone, kind, CommandOf(family, step));
}

void CStranger::AskForMedia(const CPhone& phone) {
    for (const auto command : {CMD_UDP_AUDIO_ADDR, CMD_UDP_IMAGE_ADDR, CMD_UDP_AUDIO_INIT, CMD_UDP_IMAGE_INIT}) {
        Send(phone, KIND_ENQ, command);
    }
}

void CStranger::TalkWith(CPhone& phone) {
    RingUp(phone);
    phone.Press(IDC_MENU_TALK);
    // RingUp() and Press() have both settled, so this acknowledgement reaches a phone whose user
    // has already answered.
    Send(phone, KIND_ACK, CMD_TALK);
    AskForMedia(phone);
}

void CStranger::OnDatagram(ByteView datagram) {
    const T_MEDIA_HEAD head = ReadMediaHead(datagram).value_or(T_MEDIA_HEAD());
    // Neither a head of length 0 nor chat counts as media.
    if (head.length == 0 || head.magic == MAGIC_CHAT) return;
    ++(head.magic == MAGIC_AUDIO ? sounds : pictureFragments);
    // Only the last fragment counts a picture: fragments 1, 2 and 3 of 3 add three to
    // `pictureFragments` and one to `pictures`. A lost earlier fragment goes unnoticed here.
    if (head.magic != MAGIC_AUDIO && head.index == head.count) ++pictures;
}

}  // namespace mirvale::test

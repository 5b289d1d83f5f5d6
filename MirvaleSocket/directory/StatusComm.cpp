/*
 * Exchanges small status records over a datagram socket that InitInstance must open first. A
 * request for the status is answered here at once, while updates, notices and answers go to the
 * owner together with the sender's host. Acknowledging an update is left to a separate call.
 */
#include "MirvaleSocket/directory/StatusComm.h"

#include "MirvaleSocket/directory/HostHelpers.h"
#include "shared/Log.h"
#include "shared/Strings.h"

namespace mirvale {
namespace {

constexpr std::size_t MAX_STATUS_SIZE = 256;
// The two answers to an update are this much longer than their headers say.
constexpr std::size_t UPDATE_PADDING = 4;

}  // namespace

CStatusComm::CStatusComm(Owner owner)
    : m_owner(std::move(owner)),
      m_socket({.onReceive = [this](ByteView datagram, const Endpoint& from) { OnReceive(datagram, from.host); }}) {}

bool CStatusComm::InitInstance(Text localHost) {
    // Read once, before the socket opens, so that OnReceive can already tell our own datagrams
    // when the first one arrives.
    m_arrLocalAddress = GetLocalIpAddressList();
    if (m_socket.Open({std::string(localHost), m_nPort})) return true;
    WriteLogERR("CStatusComm", "InitInstance()", "Socket Create Error.");
    return false;
}

bool CStatusComm::SendStatusAck(Text host, int port) {
    CByteWriter payload;
    // Without an address of our own nothing is sent. The answer goes out as KIND_ENQ, the one kind
    // that OnReceive handles.
    return m_pMyAddress &&
           Send(KIND_ENQ, STATUS_CMD_ANSWER, AppendValues(payload.String(*m_pMyAddress)).View(), 0, host, port);
}

bool CStatusComm::SendStatusNotify(std::uint8_t value, Text host, int port) {
    CByteWriter payload;
    return m_pMyAddress && Send(KIND_ENQ, STATUS_CMD_NOTIFY,
                                AppendValues(payload.U8(value).String(*m_pMyAddress)).View(), 0, host, port);
}

bool CStatusComm::SendStatusUpdateAck(Text host, int port) {
    CByteWriter payload;
    return Send(KIND_ACK, STATUS_CMD_UPDATE, AppendValues(payload).View(), UPDATE_PADDING, host, port);
}

bool CStatusComm::SendStatusUpdateNak(Text host, int port) {
    return Send(KIND_NAK, STATUS_CMD_UPDATE, {}, UPDATE_PADDING, host, port);
}

void CStatusComm::OnReceive(ByteView datagram, const std::string& sender) {
    // Our own broadcasts come back to us.
    if (IsStringInArray(sender, m_arrLocalAddress)) return;
    // A new cutter for each datagram keeps a cut-off record from being joined to another sender's
    // bytes. One datagram may hold several records; the first that is not whole ends the loop.
    CRecordCutter cutter(MAGIC_STATUS, MAX_STATUS_SIZE);
    cutter.Append(datagram);
    for (auto cut = cutter.Next(); cut.status == CRecordCutter::Status::Record && cut.header; cut = cutter.Next()) {
        if (cut.header->kind == KIND_ENQ) OnRequest(sender, {*cut.header, {cut.body.begin(), cut.body.end()}});
    }
}

void CStatusComm::OnRequest(const std::string& sender, T_CONTROL record) {
    // Moves the record out, so it may run only once for each record; the switch takes one branch.
    const auto report = [&](SocketMessage message) {
        if (m_owner) m_owner(message, sender, std::move(record));
    };
    switch (record.header.command) {
    case STATUS_CMD_REQUEST: SendStatusAck(sender); break;
    case STATUS_CMD_UPDATE: report(WM_STATUS_UPDATE); break;
    case STATUS_CMD_NOTIFY: report(WM_STATUS_NOTIFY); break;
    case STATUS_CMD_ANSWER: report(WM_STATUS_ACK); break;
    default: break;
    }
}

CByteWriter& CStatusComm::AppendValues(CByteWriter& payload) const {
    return payload.U16(m_wValue).U8(0).U32(m_dwValue).U8(0);
}

bool CStatusComm::Send(Kind kind, StatusCommand command, ByteView payload, std::size_t padding, Text host, int port) {
    CByteWriter datagram;
    // The padding is not counted: an update's acknowledgement carries 2 + 1 + 4 + 1 = 8 bytes of
    // values, says 8 and is followed by 4 zeros.
    const auto length = static_cast<std::uint16_t>(payload.size());
    WriteHeader(datagram, {.magic = MAGIC_STATUS, .kind = kind, .command = command, .length = length});
    datagram.Append(payload).Zeros(padding);
    // Port 0 stands for m_nPort, the port that InitInstance opens here.
    return m_socket.SendTo(datagram.View(), {std::string(host), port != 0 ? port : m_nPort});
}

}  // namespace mirvale

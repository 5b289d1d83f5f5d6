#include "MirvaleSocket/signalling/ControlClient.h"

#include <utility>

#include "shared/Log.h"

namespace mirvale {
namespace {

void LogReceiveError(Text message) {
    WriteLogERR("CControlClient", "OnReceive()", message);
}

}  // namespace

CControlClient::CControlClient(std::unique_ptr<CStreamSocket> connected, std::uint64_t serial, Owner owner)
    : m_socket(std::move(connected)), m_nSerial(serial), m_owner(std::move(owner)) {
    m_socket->SetEvents({
        .onReceive = [this](ByteView bytes) { OnReceive(bytes); },
        .onClose = [this](int error) { OnClose(error); },
    });
}

void CControlClient::Watch(Request request) {
    m_strPendingAddress = std::move(request.address);
    m_nPendingCommand = request.command;
    m_nReplyCountdown = REPLY_TICKS;
}

std::optional<CControlClient::Request> CControlClient::CountDown() {
    if (!HasPendingRequest() || --m_nReplyCountdown > 0) return std::nullopt;
    m_nReplyCountdown = OFF;
    return Request{m_strPendingAddress.empty() ? m_strName : m_strPendingAddress, std::exchange(m_nPendingCommand, 0)};
}

void CControlClient::StopWatching(Text address) {
    // A chat outlives any call.
    if (m_strPendingAddress != address || m_nPendingCommand == CMD_UDP_CHAT_CONTROL) return;
    m_nPendingCommand = 0;
    m_nReplyCountdown = OFF;
}

void CControlClient::OnReceive(ByteView bytes) {
    const std::shared_ptr<CControlClient> keepAlive = shared_from_this();
    m_cutter.Append(bytes);
    for (;;) {
        const CRecordCutter::Cut cut = m_cutter.Next();
        if (cut.header) NoteAnswer(*cut.header);
        switch (cut.status) {
        case CRecordCutter::Status::Record:
            m_owner.onReceive(*this, {.header = *cut.header, .data = {cut.body.begin(), cut.body.end()}});
            break;
        case CRecordCutter::Status::NeedMore: return;
        case CRecordCutter::Status::BadMagic: return LogReceiveError("Control Identifire Error.");
        // With its buffer full the connection reads nothing more: a shutdown.
        case CRecordCutter::Status::TooLong: LogReceiveError("return by Shutdown."); return End(CLOSE_SHUTDOWN);
        }
    }
}

// The end of the stream is how the peer's close arrives here, an ordinary end. A read that fails, a reset among them,
// is a receive error.
void CControlClient::OnClose(int error) {
    if (error == 0) return End(CLOSE_NORMAL);
    LogReceiveError(Format("return by SOCKET_ERROR with %d", error));
    End(CLOSE_RECEIVE_ERROR);
}

// The header is enough: a long answer on a slow line is not a missing one.
void CControlClient::NoteAnswer(const T_HEADER& header) {
    if (header.command != m_nPendingCommand || (header.kind != KIND_ACK && header.kind != KIND_NAK)) return;
    m_nPendingCommand = 0;
    m_nReplyCountdown = OFF;
}

void CControlClient::End(CloseReason reason) {
    m_socket->Close();
    m_cutter.Clear();
    m_owner.onClose(*this, reason);
}

}  // namespace mirvale

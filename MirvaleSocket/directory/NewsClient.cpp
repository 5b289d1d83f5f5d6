/*
 * Connects for each request, sends one record and returns; the replies come later through the
 * socket's callbacks. OnReceive cuts them into records for the owner, and OnClose resets the
 * socket and the cutter before it reports the end.
 */
#include "MirvaleSocket/directory/NewsClient.h"

#include "MirvaleSocket/media/MediaLog.h"

namespace mirvale {
namespace {

constexpr Text WHERE = "CSocket";
constexpr std::size_t MAX_REPLY_SIZE = 4096;

bool Fail(Text step, Text message) {
    WriteLogERR(WHERE, step, message);
    return false;
}

void LogReceiveError(Text message) {
    WriteLogERR("CNewsClient", "OnReceive()", message);
}

}  // namespace

// The socket's callbacks capture this, so the object must stay at its address while they can run.
CNewsClient::CNewsClient(CClock& clock, Events events)
    : m_clock(clock),
      m_events(std::move(events)),
      m_cutter(MAGIC_NEWS, MAX_REPLY_SIZE),
      m_socket({.onReceive = [this](ByteView bytes) { OnReceive(bytes); },
                .onClose = [this](int error) { OnClose(error == 0 ? SHUTDOWN : RECEIVE_ERROR); }}) {}

bool CNewsClient::SendNewsRequest(Text server, int port, TextList items) {
    return SendRequest("SendNewsRequest()", NEWS_CMD_NEWS, {std::string(server), port}, items);
}

bool CNewsClient::SendTelopRequest(Text server, int port, TextList items) {
    return SendRequest("SendTelopRequest()", NEWS_CMD_TELOP, {std::string(server), port}, items);
}

bool CNewsClient::SendRequest(Text step, NewsCommand command, const Endpoint& server, TextList items) {
    if (items.empty()) return false;
    const std::optional<Bytes> request = CRecordBuilder(Kind{}, command, MAGIC_NEWS).Items(items).Build();
    if (!request) return Fail(step, "Out of memory.");

    // Half a reply to the previous request must not be joined to the new one's first bytes. Until
    // here nothing has changed, so an empty list or a failed build leaves that request running.
    m_cutter.Clear();
    switch (m_socket.Connect(server, m_clock)) {
    case CStreamSocket::ConnectResult::NoSocket: return Fail(step, "Socket Create Error.");
    case CStreamSocket::ConnectResult::Failed: return Fail(step, "Connect Error.");
    case CStreamSocket::ConnectResult::Connected: break;
    }
    return m_socket.Send(*request) || LogSendError(WHERE, step, m_socket.LastError());
}

void CNewsClient::OnReceive(ByteView bytes) {
    m_cutter.Append(bytes);
    for (;;) {
        const CRecordCutter::Cut cut = m_cutter.Next();
        if (cut.status == CRecordCutter::Status::BadMagic) return LogReceiveError("News Identifire Error.");
        // The causes have none for an oversized reply, so the owner hears SHUTDOWN although this
        // side closes.
        if (cut.status == CRecordCutter::Status::TooLong) return OnClose(SHUTDOWN);
        if (cut.status != CRecordCutter::Status::Record || !cut.header) return;
        // The body is copied out because the callback may make the next request, which clears the
        // cutter.
        if (m_events.onReceive) m_events.onReceive({*cut.header, {cut.body.begin(), cut.body.end()}});
    }
}

void CNewsClient::OnClose(CloseCause cause) {
    m_socket.Close();
    m_cutter.Clear();
    LogReceiveError(cause == SHUTDOWN ? "return by Shutdown." : "return by SOCKET_ERROR.");
    // Comes last: a request made in this callback would otherwise have its new connection closed.
    if (m_events.onClose) m_events.onClose(cause);
}

}  // namespace mirvale

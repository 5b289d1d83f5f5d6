#include "MirvaleSocket/media/MediaSocket.h"

#include <cerrno>
#include <utility>

#include "shared/Log.h"

namespace mirvale {

CMediaSocket::CMediaSocket(const Medium& medium, CClock& clock)
    : m_medium(medium),
      m_clock(clock),
      m_datagram({.onReceive = [this](ByteView datagram, const Endpoint& from) { OnDatagram(datagram, from); },
                  .onError = [this](int error) { End(error); }}),
      m_framing(medium.magic, medium.maxRecordSize) {}

bool CMediaSocket::CreateUDP() {
    if (!m_datagram.Open()) return false;
    if (m_medium.systemBufferSize > 0) m_datagram.SetReceiveBufferSize(m_medium.systemBufferSize);
    m_nLocalPort = m_datagram.Local().port;
    return true;
}

bool CMediaSocket::SendNego(Text host) {
    m_strNegoHost = ResolveHost(host, m_clock).value_or("");
    CByteWriter record;
    WriteHeader(record, {.kind = KIND_ENQ, .command = m_medium.negoCommand});
    return m_datagram.SendTo(record.View(), {m_strNegoHost, PORT_NEGO});
}

bool CMediaSocket::ConnectUDP() {
    const std::optional<std::string> address = ResolveHost(m_strHost, m_clock);
    return address && m_datagram.Connect({*address, m_nPort});
}

CStreamSocket::ConnectResult CMediaSocket::ConnectTCP(const Endpoint& peer) {
    m_stream = std::make_unique<CStreamSocket>(StreamEvents());
    return m_stream->Connect(peer, m_clock);
}

void CMediaSocket::Accept(std::unique_ptr<CStreamSocket> connection, Text onlyPeer, Task onPeerCame) {
    m_stream = std::move(connection);
    m_stream->SetEvents(StreamEvents());
    m_strOnlyPeer = onlyPeer;
    m_onPeerCame = std::move(onPeerCame);
}

bool CMediaSocket::Send(ByteView record) {
    return m_stream ? m_stream->Send(record) : m_datagram.Send(record);
}

void CMediaSocket::Close() {
    m_open.reset();
    m_datagram.Close();
    if (m_stream) m_stream->Close();
}

int CMediaSocket::LastError() const {
    return m_stream ? m_stream->LastError() : m_datagram.LastError();
}

void CMediaSocket::LogReceiveError(Text what) const {
    WriteLogERR(m_medium.className, "OnReceive()", std::string(m_medium.title).append(" ").append(what));
}

CStreamSocket::Events CMediaSocket::StreamEvents() {
    return {.onReceive = [this](ByteView bytes) { OnReceive(bytes, nullptr); },
            .onClose = [this](int error) { OnStreamEnd(error); }};
}

// Once connected, the socket below passes the peer's datagrams only. Until then anybody can reach it, and a stranger
// must not get so much as a line into the log.
void CMediaSocket::OnDatagram(ByteView datagram, const Endpoint& from) {
    if (!m_datagram.IsConnected() && from.host != m_strNegoHost) return;
    m_framing.Clear();
    OnReceive(datagram, &from);
}

// `from` is null for a stream.
void CMediaSocket::OnReceive(ByteView bytes, const Endpoint* from) {
    using enum CMediaFraming::Status;
    m_framing.Append(bytes);
    for (const std::weak_ptr<bool> open = m_open; !open.expired();) {
        const auto [status, header, payload] = m_framing.Next();
        if (status == NeedMore || (status == Incomplete && !from)) return;
        // A stream's buffer would fill up with the record and read nothing more.
        if (status == TooLong && !from) return OnStreamEnd(0);
        if (status != Record) {
            LogReceiveError(status == BadMagic ? "Identifire Error." : "Length Error.");
            return m_strOnlyPeer.empty() ? OnGarbage() : End();
        }
        if (m_stream && m_strName.empty() && !TakeName(header, payload)) return End();
        if (from ? AdmitsDatagram(header, *from) : header.command != m_medium.addressCommand) OnRecord(header, payload);
    }
}

// A start record switches on the microphone or the camera, and has no business on UDP, where the peer is connected
// while the phone is still ringing.
bool CMediaSocket::AdmitsDatagram(const T_MEDIA_HEAD& header, const Endpoint& from) const {
    if (header.command == m_medium.addressCommand) return from.host == m_strNegoHost;
    return m_datagram.IsConnected() && header.command != m_medium.startCommand;
}

// False when the connection is not the awaited peer's.
bool CMediaSocket::TakeName(const T_MEDIA_HEAD& header, ByteView payload) {
    std::optional<ChannelStart> start;
    if (header.command == m_medium.startCommand) start = ParseChannelStart(header, payload);
    if (!m_strOnlyPeer.empty() && (!start || header.kind != KIND_ENQ || start->sender != m_strOnlyPeer)) {
        LogReceiveError("Partner Error.");
        return false;
    }
    if (start) m_strName = start->sender;
    if (!std::exchange(m_strOnlyPeer, {}).empty()) m_onPeerCame();
    return true;
}

// A reset is no error for a media socket, and over TCP the end of the stream is all that follows it.
void CMediaSocket::OnStreamEnd(int error) {
    if (error != 0 && error != ECONNRESET) return End(error);
    WriteLogERR(m_medium.className, "OnReceive()", "return by Shutdown.");
    End();
}

void CMediaSocket::End(int error) {
    if (error != 0) WriteLogERR(m_medium.className, "OnReceive()", Format("return by SOCKET_ERROR with %d", error));
    Close();
    if (const Task onClose = std::move(m_onClose)) onClose();
}

}  // namespace mirvale

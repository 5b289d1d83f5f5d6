#include "MirvaleSocket/media/SocketList.h"

#include <algorithm>

#include "MirvaleSocket/media/MediaLog.h"
#include "MirvaleSocket/media/MediaSocket.h"

namespace mirvale {
namespace {

// The log's texts differ only in the medium's title: "SendUDP" and "Nego()" make "SendUDPAudioNego()".
std::string Titled(Text before, const CMediaSocket& socket, Text after) {
    return std::string(before).append(socket.m_medium.title).append(after);
}

bool LogSocketError(Text step, const CMediaSocket& socket, Text what, std::optional<Text> detail = std::nullopt) {
    return LogEngineError(step, Titled("", socket, " Client Socket ").append(what), detail);
}

}  // namespace

CSocketList::CSocketList() = default;
CSocketList::~CSocketList() = default;

CMediaSocket* CSocketList::Find(Text peer) const {
    const auto found = std::ranges::find(m_sockets, peer, &CMediaSocket::m_strName);
    return peer.empty() || found == m_sockets.end() ? nullptr : found->get();
}

CMediaSocket& CSocketList::Add(Socket socket) {
    socket->m_onClose = [this, ended = socket.get()] { Remove(ended); };
    return *m_sockets.emplace_back(std::move(socket));
}

CMediaSocket* CSocketList::AddUDP(Socket socket, Text peer, Text localAddress, Text step) {
    if (peer.empty() || !socket->CreateUDP()) {
        LogSocketError(step, *socket, "Create Error.");
        return nullptr;
    }
    socket->m_strName = peer;
    socket->m_strLocalAddress = localAddress;
    return &Add(std::move(socket));
}

bool CSocketList::AddTCP(Socket socket, Text peer, const Endpoint& server, Text codec, Text step) {
    if (Find(peer)) {
        LogSocketError(step, *socket, "is already.", peer);
        return true;
    }
    using enum CStreamSocket::ConnectResult;
    if (const auto result = socket->ConnectTCP(server); result != Connected) {
        return LogSocketError(step, *socket, result == NoSocket ? "Create Error." : "Connect Error.");
    }
    socket->m_strName = peer;
    socket->m_strCodec = codec;
    if (!socket->SetCodec(codec)) return LogEngineError(step, "Codec Error.");
    Add(std::move(socket));
    return true;
}

void CSocketList::Close(Text peer) const {
    if (CMediaSocket* socket = Find(peer)) socket->Close();
}

void CSocketList::Delete(Text peer) {
    Remove(Find(peer));
}

void CSocketList::DeleteUnnamed() {
    std::erase_if(m_sockets, [](const Socket& socket) { return socket->m_strName.empty(); });
}

void CSocketList::Clear() {
    m_sockets.clear();
}

void CSocketList::SetNegoEnd(Text peer, bool finished) {
    CMediaSocket* socket = Find(peer);
    if (!socket) return;
    socket->m_bNegoEnd = finished;
    if (!socket->m_strHost.empty()) ConnectAndOpenPath(peer);
}

void CSocketList::SetConnectHost(Text peer, const Endpoint& endpoint, Text codec) {
    CMediaSocket* socket = Find(peer);
    if (!socket) return;
    socket->m_strHost = endpoint.host;
    socket->m_nPort = endpoint.port;
    socket->m_strCodec = codec;
    if (socket->m_bNegoEnd) ConnectAndOpenPath(peer);
}

bool CSocketList::ConnectUDP(Text peer) {
    CMediaSocket* socket = Find(peer);
    if (!socket) return false;
    const std::string step = Titled("ConnectUDP", *socket, "()");
    if (!socket->ConnectUDP()) {
        LogSocketError(step, *socket, "Connect Error.");
    } else if (!socket->SetCodec(socket->m_strCodec)) {
        LogEngineError(step, "Codec Error.");
    } else {
        return true;
    }
    Remove(socket);
    return false;
}

bool CSocketList::SendNego(Text peer, Text host) const {
    if (peer.empty() || host.empty()) return false;
    CMediaSocket* socket = Find(peer);
    return !socket || socket->SendNego(host) || LogEngineSendError(Titled("SendUDP", *socket, "Nego()"), *socket);
}

bool CSocketList::SendDummy(Text peer) const {
    CMediaSocket* socket = Find(peer);
    if (socket && !socket->SendDummy()) LogEngineSendError(Titled("Send", *socket, "Dummy()"), *socket);
    return !peer.empty();
}

void CSocketList::ConnectAndOpenPath(Text peer) {
    if (ConnectUDP(peer)) SendDummy(peer);
}

void CSocketList::Remove(const CMediaSocket* socket) {
    std::erase_if(m_sockets, [socket](const Socket& listed) { return listed.get() == socket; });
}

}  // namespace mirvale

#include "MirvaleSocket/signalling/ChannelServer.h"

#include "shared/Log.h"

namespace mirvale {
namespace {

constexpr int LISTEN_BACKLOG = 5;

void LogNoticeError(int error) {
    WriteLogERR("CSocket", "OnAccept()", "OnAccept Argument Error.", Format("Error Code is %d", error));
}

void LogAcceptError(int error) {
    WriteLogERR("CSocket", "OnAccept()", "Accept Error.", Format("Error Code is %d", error));
}

}  // namespace

CChannelServer::CChannelServer(Text channel, Text fullMessage, ClientList clients)
    : m_strChannel(channel),
      m_strFullMessage(fullMessage),
      m_clients(std::move(clients)),
      m_socket({.onAccept = [this](auto accepted) { OnAccept(std::move(accepted)); },
                .onNoticeError = LogNoticeError,
                .onError = LogAcceptError}) {}

bool CChannelServer::Listen(const Endpoint& local) {
    using enum CListenSocket::ListenResult;
    const auto result = m_socket.Listen(local, LISTEN_BACKLOG);
    if (result == Listening) return true;
    const char* failure = result == NoSocket ? " Server Create Error." : " Server Listen Error.";
    WriteLogERR("CTelephone", "InitInstance()", std::string(m_strChannel) + failure);
    return false;
}

void CChannelServer::OnAccept(std::unique_ptr<CStreamSocket> accepted) const {
    if (m_clients.size() >= MAX_CLIENTS) return WriteLogERR("CSocket", "OnAccept()", m_strFullMessage, "");
    m_clients.add(std::move(accepted));
}

}  // namespace mirvale

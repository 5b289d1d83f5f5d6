#include "MirvaleSocket/media/BroadcastClient.h"

#include "shared/Log.h"

namespace mirvale {
namespace {

constexpr std::size_t MAX_BROADCAST_SIZE = 2048;
// A search is this much longer than its header says.
constexpr std::size_t SEARCH_PADDING = 4;

}  // namespace

CBroadcastClient::CBroadcastClient(Events events)
    : m_events(std::make_shared<Events>(std::move(events))),
      m_socket({.onReceive = [this](ByteView datagram, const Endpoint&) { OnReceive(datagram); },
                .onError = [this](int) { OnError(); }}) {}

bool CBroadcastClient::InitInstance() {
    if (Create()) return true;
    WriteLogERR("CSocket", "InitInstance()", "Socket Create Error.");
    return false;
}

bool CBroadcastClient::SendSearch(const Endpoint& to, Text text) {
    std::optional<Bytes> datagram =
        CRecordBuilder(KIND_ENQ, BROADCAST_CMD_SEARCH, MAGIC_BROADCAST).String(text).Build();
    if (!datagram) return false;
    datagram->resize(datagram->size() + SEARCH_PADDING);
    return m_socket.SendTo(*datagram, to);
}

void CBroadcastClient::OnReceive(ByteView datagram) {
    const auto onReceive = m_events->onReceive;
    CRecordCutter cutter(MAGIC_BROADCAST, MAX_BROADCAST_SIZE);
    cutter.Append(datagram);
    for (const std::weak_ptr<const Events> alive = m_events; !alive.expired();) {
        const CRecordCutter::Cut cut = cutter.Next();
        if (cut.status == CRecordCutter::Status::BadMagic) {
            WriteLogERR("CSocket", "OnReceive()", "News Identifire Error.");
        }
        if (cut.status != CRecordCutter::Status::Record || !cut.header) return;
        if (cut.body.empty()) continue;
        m_nCountdown = OFF;
        onReceive({*cut.header, {cut.body.begin(), cut.body.end()}});
    }
}

void CBroadcastClient::OnError() {
    WriteLogERR("CSocket", "OnReceive()", "return by SOCKET_ERROR.");
    Task{m_events->onClose}();
}

}  // namespace mirvale

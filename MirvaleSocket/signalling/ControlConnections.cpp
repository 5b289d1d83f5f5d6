// How the engine makes, finds and ends control connections, and the one step by which every sender's record leaves.
#include <cerrno>
#include <utility>

#include "MirvaleSocket/signalling/ChannelServer.h"
#include "MirvaleSocket/signalling/ControlClient.h"
#include "MirvaleSocket/signalling/Telephone.h"
#include "shared/Log.h"

namespace mirvale {

bool CTelephone::StartControlServer() {
    if (m_nControlPort == NO_SERVER) return true;
    m_pControlServer = std::make_unique<CControlServer>(CControlServer::ClientList{
        .size = [this] { return m_listControlClient.size(); },
        .add = [this](auto accepted) { AddControlClient(std::move(accepted)); },
    });
    return m_pControlServer->Listen({m_strListenAddress, m_nControlPort});
}

int CTelephone::GetControlServerPort() const {
    return m_pControlServer ? m_pControlServer->Port() : NO_SERVER;
}

bool CTelephone::CreateControlClient(Text name, Text host, int port, Text via) {
    if (name.empty()) return false;
    if (GetControlClient(via.empty() ? name : via)) return true;

    using enum CStreamSocket::ConnectResult;
    auto socket = std::make_unique<CStreamSocket>();
    if (const auto result = socket->Connect({std::string(host), port}, m_clock); result != Connected) {
        const Text failure =
            result == NoSocket ? "Control Client Socket Create Error." : "Control Client Socket Connect Error.";
        WriteLogERR("CTelephone", "CreateControlClient()", failure, host);
        return false;
    }
    AddControlClient(std::move(socket)).m_strName = name;
    return true;
}

CControlClient& CTelephone::AddControlClient(std::unique_ptr<CStreamSocket> connected) {
    CControlClient::Owner owner{
        .onReceive = [this](CControlClient& client, T_CONTROL record) { OnControlReceive(client, std::move(record)); },
        .onClose = [this](const CControlClient& client,
                          CloseReason why) { PostClosed(client.m_strName, &client, why); },
    };
    return *m_listControlClient.emplace_back(
        std::make_shared<CControlClient>(std::move(connected), ++m_nLastSerial, std::move(owner)));
}

void CTelephone::CarryControl(Text peer, Text carrier) {
    if (!peer.empty() && !carrier.empty()) m_mapCarrier[std::string(peer)] = {std::string(carrier), ++m_nLastSerial};
}

CControlClient* CTelephone::GetControlClient(Text name) const {
    if (CControlClient* own = FindOwnControlClient(name)) return own;
    const auto carrier = m_mapCarrier.find(name);
    return carrier != m_mapCarrier.end() ? FindOwnControlClient(carrier->second.name) : nullptr;
}

CControlClient* CTelephone::FindOwnControlClient(Text name) const {
    for (const auto& client : m_listControlClient) {
        if (client->m_strName == name) return client.get();
    }
    return nullptr;
}

bool CTelephone::IsControlOpen(Text name) const {
    const CControlClient* client = GetControlClient(name);
    return client && client->Socket().IsOpen();
}

void CTelephone::CloseControl(Text name, CloseReason reason) {
    const CControlClient* client = FindControlClientToEnd(name);
    if (client) client->Socket().Close();
    // A request that went through the gateway would time out later, and end the next call with the same peer.
    for (const auto& listed : m_listControlClient) listed->StopWatching(name);
    PostClosed(name, client, reason);
}

void CTelephone::DeleteControl(Text name) {
    const CControlClient* client = FindControlClientToEnd(name);

    if (const auto carrier = m_mapCarrier.find(name); carrier != m_mapCarrier.end()) {
        const CloseReport* report = ReportInProgress(name);
        const std::uint64_t serial = carrier->second.serial;
        if (!report || serial <= report->raisedAt || serial > report->deliveredAt) m_mapCarrier.erase(carrier);
    }
    if (client) {
        client->Socket().Close();
        std::erase_if(m_listControlClient, [client](const auto& listed) { return listed.get() == client; });
    }
}

// A report waits in the queue, and meanwhile its name may have passed to another connection. Its handler therefore
// reaches only the reported connection and those that it makes itself.
CControlClient* CTelephone::FindControlClientToEnd(Text name) const {
    const CloseReport* report = ReportInProgress(name);
    if (!report) return FindOwnControlClient(name);
    for (const auto& client : m_listControlClient) {
        const bool inReach = client->Serial() == report->subject || client->Serial() > report->deliveredAt;
        if (client->m_strName == name && inReach) return client.get();
    }
    return nullptr;
}

const CTelephone::CloseReport* CTelephone::ReportInProgress(Text name) const {
    return m_report && m_report->name == name ? &*m_report : nullptr;
}

void CTelephone::PostClosed(Text name, const CControlClient* subject, CloseReason reason) {
    CloseReport report{
        .name = std::string(name), .subject = subject ? subject->Serial() : 0, .raisedAt = m_nLastSerial};
    m_mailbox.Post([this, report = std::move(report), reason] {
        if (!m_pParent) return;
        std::optional<CloseReport> outer = std::exchange(m_report, report);
        m_report->deliveredAt = m_nLastSerial;
        m_pParent->OnClosed(report.name, reason);
        m_report = std::move(outer);
    });
}

CRecordBuilder CTelephone::StartRecord(Kind kind, ControlCommand command, Text dest) const {
    CRecordBuilder record(kind, command);
    record.String(MyAddress()).String(dest);
    return record;
}

bool CTelephone::Send(Route route, const CRecordBuilder& record, Text sender) {
    return Transmit(route, record, sender) != SendResult::Failed;
}

bool CTelephone::SendTimed(Route route, const CRecordBuilder& record, Text sender) {
    const SendResult result = Transmit(route, record, sender);
    if (result == SendResult::Sent) {
        CControlClient& client = *GetControlClient(route.connection);
        if (!client.HasPendingRequest()) client.Watch({std::string(route.dest), record.Command()});
    }
    return result != SendResult::Failed;
}

CTelephone::SendResult CTelephone::Transmit(Route route, const CRecordBuilder& record, Text sender) {
    if (route.connection.empty() || route.dest.empty()) return SendResult::Failed;

    const std::optional<Bytes> bytes = record.Build();
    if (!bytes) {
        LogSendError(EMSGSIZE, sender);
        return SendResult::Failed;
    }
    const CControlClient* client = GetControlClient(route.connection);
    if (!client) return SendResult::NoConnection;
    if (!client->Socket().Send(*bytes)) {
        LogSendError(client->Socket().LastError(), sender);
        return SendResult::Failed;
    }
    return SendResult::Sent;
}

void CTelephone::LogSendError(int error, Text sender) {
    WriteLogERR("CTelephone", std::string(sender) + "()", "Send Error.", Format("GetLastError is %d", error));
}

}  // namespace mirvale

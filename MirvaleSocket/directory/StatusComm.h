// Listens for the status datagrams of other terminals on the local network: answers their requests and reports the
// rest. It waits on the event loop of the thread that made it, and its owner is called there.
#pragma once

#include "MirvaleSocket/signalling/ControlRecord.h"
#include "platform/SocketDatagram.h"

namespace mirvale {

enum StatusCommand : std::uint8_t {
    STATUS_CMD_REQUEST = 1,
    STATUS_CMD_UPDATE = 2,
    STATUS_CMD_NOTIFY = 3,
    STATUS_CMD_ANSWER = 4,
};

class CStatusComm {
public:
    // WM_STATUS_UPDATE, WM_STATUS_NOTIFY or WM_STATUS_ACK, with the sender's dotted address. It must not destroy the
    // listener.
    using Owner = std::function<void(SocketMessage message, const std::string& sender, T_CONTROL record)>;

    explicit CStatusComm(Owner owner = {});

    // Listens on m_nPort of `localHost`, or of every address.
    bool InitInstance(Text localHost = {});
    void ExitInstance() { m_socket.Close(); }

    // Hosts are dotted addresses, and port 0 stands for m_nPort. The first two need m_pMyAddress.
    bool SendStatusAck(Text host, int port = 0);
    bool SendStatusNotify(std::uint8_t value, Text host, int port = 0);
    bool SendStatusUpdateAck(Text host, int port = 0);
    bool SendStatusUpdateNak(Text host, int port = 0);

    std::uint16_t m_wValue = 0;
    std::uint32_t m_dwValue = 0;
    int m_nPort = PORT_STATUS;
    const std::string* m_pMyAddress = nullptr;

private:
    void OnReceive(ByteView datagram, const std::string& sender);
    void OnRequest(const std::string& sender, T_CONTROL record);
    CByteWriter& AppendValues(CByteWriter& payload) const;
    bool Send(Kind kind, StatusCommand command, ByteView payload, std::size_t padding, Text host, int port);

    Owner m_owner;
    std::vector<std::string> m_arrLocalAddress;
    CDatagramSocket m_socket;
};

}  // namespace mirvale

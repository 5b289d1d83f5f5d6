// One control connection: it cuts its stream into records for the engine and watches one request for its answer.
// Used on the engine's thread.
#pragma once

#include <memory>

#include "MirvaleSocket/signalling/ControlRecord.h"
#include "platform/SocketStream.h"

namespace mirvale {

// Shared so that it outlives a handler that deletes it from the engine while it is still delivering.
class CControlClient : public std::enable_shared_from_this<CControlClient> {
public:
    // Ticks of the engine's one-second timer for which a request waits.
    static constexpr int REPLY_TICKS = 5;

    struct Owner {
        std::function<void(CControlClient& client, T_CONTROL record)> onReceive;
        std::function<void(const CControlClient& client, CloseReason reason)> onClose;
    };

    struct Request {
        std::string address;
        std::uint8_t command = 0;
    };

    // `serial` tells connections of one name apart; a later one has a higher number.
    CControlClient(std::unique_ptr<CStreamSocket> connected, std::uint64_t serial, Owner owner);

    CStreamSocket& Socket() const { return *m_socket; }
    std::uint64_t Serial() const { return m_nSerial; }

    bool HasPendingRequest() const { return m_nReplyCountdown != OFF; }
    void Watch(Request request);
    // One tick. Gives the pending request, and forgets it, when its time is up.
    std::optional<Request> CountDown();
    // The call or transfer with that peer is over, and nobody waits for its answer any more.
    void StopWatching(Text address);

    // An accepted connection has none until its first record.
    std::string m_strName;

private:
    static constexpr int OFF = -1;

    void OnReceive(ByteView bytes);
    void OnClose(int error);
    void NoteAnswer(const T_HEADER& header);
    void End(CloseReason reason);

    std::unique_ptr<CStreamSocket> m_socket;
    std::uint64_t m_nSerial;
    Owner m_owner;
    CRecordCutter m_cutter;
    std::string m_strPendingAddress;
    std::uint8_t m_nPendingCommand = 0;
    int m_nReplyCountdown = OFF;
};

}  // namespace mirvale

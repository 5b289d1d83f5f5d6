// The sockets of a server with thousands of clients: one thread, and work only for the connections that are active.
// Post() and Stop() are for any thread; the rest is for the one that calls Run().
#pragma once

#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/Descriptor.h"
#include "platform/Mailbox.h"
#include "platform/server/Services.h"

namespace mirvale {

inline constexpr Text ALL_ADDRESSES = "0.0.0.0";

class CSocketServer final : public CConnections {
public:
    // Setting up throws std::runtime_error, with a text for the user. Both Listen calls give the port, which the system
    // picks when it is 0.
    CSocketServer();
    std::uint16_t Listen(const SocketAddress& local, CStreamService& service);
    std::uint16_t ListenForDatagrams(const SocketAddress& local, DatagramService service);
    // Makes SIGTERM and SIGINT end Run(), and SIGHUP run `onHangUp` on the server's thread. Must come before any other
    // thread is started.
    void StopOnSignals(Task onHangUp = [] {});

    void Run();
    void Stop();
    void Post(Task task);
    // Runs what was posted and has not run, as when Run() has returned and the threads that post have ended.
    void RunPosted();

    void Send(ConnectionId id, ByteView bytes) override;
    std::size_t Backlog(ConnectionId id) const override;
    void Close(ConnectionId id) override;

private:
    // Anything that is waited for and is not a connection.
    struct Source {
        CDescriptor descriptor;
        std::function<void(int descriptor)> onReady;
    };

    struct Connection {
        CDescriptor socket;
        CStreamService* service;
        Bytes unsent;
        bool awaitingRoom = false;
        bool closing = false;
    };

    void AddSource(CDescriptor descriptor, std::uint32_t events, std::function<void(int)> onReady);
    bool Watch(int operation, int descriptor, std::uint64_t id, std::uint32_t events);

    void Dispatch(std::uint64_t id, std::uint32_t events);
    void Accept(int listener, CStreamService& service);
    void Answer(int socket, const DatagramService& service);
    void Receive(ConnectionId id, Connection& connection);
    void Flush(ConnectionId id, Connection& connection);
    void Settle();
    void Tick();

    CDescriptor m_poll;
    int m_nWakeUp = -1;
    bool m_bStopped = false;
    std::uint64_t m_nTicks = 0;
    std::uint64_t m_nLastId = 0;
    std::unordered_map<std::uint64_t, Source> m_mapSource;
    std::unordered_map<ConnectionId, Connection> m_mapConnection;
    std::vector<std::pair<int, CStreamService*>> m_listListener;
    // Connections that the running handler has written to or closed.
    std::vector<ConnectionId> m_listTouched;
    Bytes m_buffer;

    std::mutex m_postedMutex;
    std::vector<Task> m_listPosted;
};

}  // namespace mirvale

/*
 * Runs an epoll loop on one thread that reads clients and datagram sockets, hands the bytes to
 * services and writes back what they queue. Sources and connections take their ids from one
 * counter, and the loop looks each event up by id, so an event for a connection that has gone
 * finds nothing. Handlers do not write to a connection or drop it themselves: Send() and Close()
 * only note the id, and Settle() does the work once the handler has returned. Other threads get in
 * through a locked task list and an eventfd that wakes the loop.
 */
#include "platform/server/SocketServer.h"

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstring>
#include <system_error>

namespace mirvale {
namespace {

// One read a turn and no more than this, so that a busy client cannot keep the others waiting.
constexpr std::size_t READ_SIZE = std::size_t{32} * 1024;
// Left alone, the system would hold megabytes for each client that does not read.
constexpr int SEND_BUFFER_SIZE = 128 * 1024;
// Descriptors beyond this number are not lost: the next epoll_wait() reports them.
constexpr int EVENTS_PER_TURN = 256;

// Reads errno, so it must directly wrap the call that may fail. std::system_error is a
// std::runtime_error, which callers are promised.
int Checked(int result, const std::string& what) {
    if (result < 0) throw std::system_error(errno, std::generic_category(), what);
    return result;
}

// Only meaningful straight after a failed call. An interrupted call counts as well, since the loop
// comes back to the socket anyway.
bool WouldBlock() {
    return errno == EAGAIN || errno == EINTR;
}

void SetOption(const CDescriptor& socket, int level, int option, int value = 1) {
    setsockopt(socket.Get(), level, option, &value, sizeof value);
}

std::string Dotted(in_addr address) {
    // Has room for the longest address, 15 characters, and the terminator, so inet_ntop() does not
    // return null here.
    std::array<char, INET_ADDRSTRLEN> text{};
    return inet_ntop(AF_INET, &address, text.data(), text.size());
}

SocketAddress FromNative(const sockaddr_in& address) {
    return {Dotted(address.sin_addr), ntohs(address.sin_port)};
}

std::pair<CDescriptor, std::uint16_t> Bind(const SocketAddress& local, int type) {
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(local.port)};
    // Accepts dotted addresses only; host names are not looked up.
    if (inet_pton(AF_INET, local.host.c_str(), &address.sin_addr) != 1) {
        throw std::runtime_error(local.host + " is not an IPv4 address");
    }
    const bool stream = type == SOCK_STREAM;
    const std::string what =
        Format("cannot listen on %s port %d of %s", stream ? "TCP" : "UDP", local.port, local.host.c_str());

    CDescriptor bound(Checked(socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0), what));
    // A restart need not wait for the last run's connections to fade. On UDP the option would hide a taken port.
    if (stream) SetOption(bound, SOL_SOCKET, SO_REUSEADDR);
    socklen_t size = sizeof address;
    Checked(bind(bound.Get(), reinterpret_cast<sockaddr*>(&address), size), what);
    // Reads the address back because port 0 lets the system choose: asked for 0, `address` may now
    // hold 40123, and that is what the caller gets.
    Checked(getsockname(bound.Get(), reinterpret_cast<sockaddr*>(&address), &size), what);
    if (stream) Checked(listen(bound.Get(), SOMAXCONN), what);
    return {std::move(bound), ntohs(address.sin_port)};
}

// Resets an event or timer descriptor.
void TakeCount(int descriptor) {
    // Both kinds of descriptor give an eight-byte count. Unread, they would stay ready and the
    // loop would spin. The count itself is dropped: after a three-second delay Tick() runs once,
    // not three times.
    eventfd_t count = 0;
    eventfd_read(descriptor, &count);
}

}  // namespace

CSocketServer::CSocketServer() : m_poll(Checked(epoll_create1(EPOLL_CLOEXEC), "epoll")), m_buffer(READ_SIZE) {
    // Post() needs the bare number; the source added next owns the descriptor.
    m_nWakeUp = Checked(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC), "eventfd");
    AddSource(CDescriptor(m_nWakeUp), EPOLLIN, [this](int wakeUp) {
        // The count goes first. If it were cleared after the tasks were taken, a task posted in
        // between would lose its wake-up and wait for another.
        TakeCount(wakeUp);
        RunPosted();
    });

    CDescriptor ticker(Checked(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC), "timerfd"));
    // The first expiry has to be set too, as a zero `it_value` leaves the timer disarmed.
    const itimerspec everySecond{.it_interval = {.tv_sec = 1}, .it_value = {.tv_sec = 1}};
    timerfd_settime(ticker.Get(), 0, &everySecond, nullptr);
    AddSource(std::move(ticker), EPOLLIN, [this](int timer) {
        TakeCount(timer);
        Tick();
    });
}

std::uint16_t CSocketServer::Listen(const SocketAddress& local, CStreamService& service) {
    auto [listener, port] = Bind(local, SOCK_STREAM);
    // Taken before the descriptor is moved away. Tick() uses both later, so the service has to
    // outlive the server.
    m_listListener.emplace_back(listener.Get(), &service);
    // Edge-triggered, or a client that cannot be accepted for want of descriptors would make the loop spin.
    AddSource(std::move(listener), EPOLLIN | EPOLLET, [this, &service](int ready) { Accept(ready, service); });
    return port;
}

std::uint16_t CSocketServer::ListenForDatagrams(const SocketAddress& local, DatagramService service) {
    auto [socket, port] = Bind(local, SOCK_DGRAM);
    // Makes each datagram bring the local address it was sent to. Answer() drops those that come
    // without it.
    SetOption(socket, IPPROTO_IP, IP_PKTINFO);
    AddSource(std::move(socket), EPOLLIN, [this, answer = std::move(service)](int ready) { Answer(ready, answer); });
    return port;
}

void CSocketServer::StopOnSignals(Task onHangUp) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGHUP);
    // Blocked signals stay pending for the signalfd instead of taking their default action.
    // Threads started later inherit the mask, hence the rule about calling this first.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    AddSource(CDescriptor(Checked(signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC), "signalfd")), EPOLLIN,
              [this, hangUp = std::move(onHangUp)](int descriptor) {
                  signalfd_siginfo received{};
                  // Several signals may be waiting; the read fails once they are used up, because
                  // the descriptor does not block.
                  while (read(descriptor, &received, sizeof received) == sizeof received) {
                      if (received.ssi_signo == SIGHUP) {
                          hangUp();
                      } else {
                          m_bStopped = true;
                      }
                  }
              });
}

void CSocketServer::Run() {
    std::array<epoll_event, EVENTS_PER_TURN> events;
    // Looked at between batches, so events already fetched are still handled after a stop.
    while (!m_bStopped) {
        const int count =
            Checked(TEMP_FAILURE_RETRY(epoll_wait(m_poll.Get(), events.data(), EVENTS_PER_TURN, -1)), "epoll");
        for (const epoll_event& event : std::span(events).first(count)) {
            Dispatch(event.data.u64, event.events);
            Settle();
        }
    }
}

void CSocketServer::Stop() {
    // Going through Post() wakes a sleeping loop and leaves the flag to the loop's thread, so it
    // needs no lock. Tasks posted earlier still run first.
    Post([this] { m_bStopped = true; });
}

void CSocketServer::Post(Task task) {
    const std::scoped_lock lock(m_postedMutex);
    m_listPosted.push_back(std::move(task));
    // Posts made before the loop wakes add up in the counter and cost one wake-up together.
    eventfd_write(m_nWakeUp, 1);
}

void CSocketServer::Send(ConnectionId id, ByteView bytes) {
    const auto found = m_mapConnection.find(id);
    // Bytes for a connection that is gone or closing are dropped silently, so a service need not
    // check first.
    if (found == m_mapConnection.end() || found->second.closing) return;
    Bytes& unsent = found->second.unsent;
    // If bytes are left from before, the connection already waits for room or is already listed;
    // the new ones just queue behind them.
    if (unsent.empty()) m_listTouched.push_back(id);
    unsent.insert(unsent.end(), bytes.begin(), bytes.end());
}

std::size_t CSocketServer::Backlog(ConnectionId id) const {
    const auto found = m_mapConnection.find(id);
    // Counts what the system has not yet taken, not what sits in the socket's own buffer.
    return found == m_mapConnection.end() ? 0 : found->second.unsent.size();
}

// Only marks the connection, because callers up the stack may still hold a reference to it.
// Settle() tries the unsent bytes once more and then erases it. A second call does nothing.
void CSocketServer::Close(ConnectionId id) {
    const auto found = m_mapConnection.find(id);
    if (found != m_mapConnection.end() && !std::exchange(found->second.closing, true)) m_listTouched.push_back(id);
}

void CSocketServer::AddSource(CDescriptor descriptor, std::uint32_t events, std::function<void(int)> onReady) {
    const std::uint64_t id = ++m_nLastId;
    Checked(Watch(EPOLL_CTL_ADD, descriptor.Get(), id, events) ? 0 : -1, "epoll");
    m_mapSource.emplace(id, Source{std::move(descriptor), std::move(onReady)});
}

// EPOLL_CTL_MOD replaces the whole mask, so EPOLLIN has to be named again each time.
bool CSocketServer::Watch(int operation, int descriptor, std::uint64_t id, std::uint32_t events) {
    epoll_event event{.events = events, .data = {.u64 = id}};
    return epoll_ctl(m_poll.Get(), operation, descriptor, &event) == 0;
}

void CSocketServer::Dispatch(std::uint64_t id, std::uint32_t events) {
    if (const auto connection = m_mapConnection.find(id); connection != m_mapConnection.end()) {
        if ((events & EPOLLOUT) != 0) m_listTouched.push_back(id);
        // EPOLLERR and EPOLLHUP come unasked; the result of recv() then tells what happened.
        if ((events & ~EPOLLOUT) != 0) Receive(id, connection->second);
    } else if (const auto source = m_mapSource.find(id); source != m_mapSource.end()) {
        source->second.onReady(source->second.descriptor.Get());
    }
}

void CSocketServer::Accept(int listener, CStreamService& service) {
    while (true) {
        sockaddr_in peer{};
        socklen_t size = sizeof peer;
        CDescriptor socket(accept4(listener, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC));
        // The usual way out, when the queue is empty. An edge-triggered listener has to be drained
        // this far, or waiting clients would raise no new event.
        if (!socket) return;
        SetOption(socket, IPPROTO_TCP, TCP_NODELAY);
        SetOption(socket, SOL_SOCKET, SO_SNDBUF, SEND_BUFFER_SIZE);

        const ConnectionId id = ++m_nLastId;
        if (!Watch(EPOLL_CTL_ADD, socket.Get(), id, EPOLLIN)) continue;
        // Stored before the service hears of it, so that OnAccept() may already send or close.
        m_mapConnection.emplace(id, Connection{std::move(socket), &service});
        service.OnAccept(id, FromNative(peer));
    }
}

void CSocketServer::Answer(int socket, const DatagramService& service) {
    sockaddr_in source{};
    iovec content{m_buffer.data(), m_buffer.size()};
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(in_pktinfo))> control{};
    // The same header serves the reply: recvmsg() fills in the sender and the route, and sendmsg()
    // takes them from there.
    msghdr message{.msg_name = &source,
                   .msg_namelen = sizeof source,
                   .msg_iov = &content,
                   .msg_iovlen = 1,
                   .msg_control = control.data(),
                   .msg_controllen = control.size()};
    const ssize_t size = recvmsg(socket, &message, 0);
    cmsghdr* const arrival = CMSG_FIRSTHDR(&message);
    if (size < 0 || arrival == nullptr) return;
    in_pktinfo route{};
    std::memcpy(&route, CMSG_DATA(arrival), sizeof route);

    Bytes answer = service({ByteView(m_buffer).first(size), FromNative(source), Dotted(route.ipi_spec_dst)});
    // An empty answer means that none is sent.
    if (answer.empty()) return;
    // The route goes back with the answer, which so leaves from the address that was asked: an address translator lets
    // no other through. The interface is left to the routing table.
    route.ipi_ifindex = 0;
    std::memcpy(CMSG_DATA(arrival), &route, sizeof route);
    content = {answer.data(), answer.size()};
    sendmsg(socket, &message, 0);
}

void CSocketServer::Receive(ConnectionId id, Connection& connection) {
    // Takes what fits and leaves the rest to the next turn: 80 KB waiting are read as 32, 32 and
    // 16. The service's view is good only during the call, as the next read overwrites the buffer.
    const ssize_t size = recv(connection.socket.Get(), m_buffer.data(), m_buffer.size(), 0);
    if (size > 0) {
        connection.service->OnReceive(id, ByteView(m_buffer).first(size));
    } else if (size == 0 || !WouldBlock()) {
        Close(id);
    }
}

void CSocketServer::Flush(ConnectionId id, Connection& connection) {
    Bytes& unsent = connection.unsent;
    if (unsent.empty()) return;
    // Without the flag, writing to a client that has hung up would raise SIGPIPE and by default
    // end the process.
    const ssize_t size = send(connection.socket.Get(), unsent.data(), unsent.size(), MSG_NOSIGNAL);
    if (size == std::ssize(unsent)) {
        unsent = Bytes();  // An idle connection holds no buffer.
    } else if (size >= 0) {
        // Of 200,000 bytes with 150,000 taken, the last 50,000 move to the front.
        unsent.erase(unsent.begin(), unsent.begin() + size);
    } else if (!WouldBlock()) {
        connection.closing = true;
    }

    // EPOLLOUT is asked for only while bytes are left over, since a socket with room would
    // otherwise be reported on every turn. The mask changes only when this does.
    const bool awaitingRoom = !unsent.empty();
    if (std::exchange(connection.awaitingRoom, awaitingRoom) != awaitingRoom) {
        Watch(EPOLL_CTL_MOD, connection.socket.Get(), id, awaitingRoom ? EPOLLIN | EPOLLOUT : EPOLLIN);
    }
}

// Writing after the handler, not during it, makes one system call of many small records.
void CSocketServer::Settle() {
    // OnClose() may write to or close other connections, so the list can grow while it is worked
    // off.
    while (!m_listTouched.empty()) {
        const ConnectionId id = m_listTouched.back();
        m_listTouched.pop_back();
        const auto found = m_mapConnection.find(id);
        // An id can be listed twice, as by Send() and then Close(); the first pass may have erased
        // it.
        if (found == m_mapConnection.end()) continue;
        Flush(id, found->second);
        if (!found->second.closing) continue;
        // Fetched before the erase, which invalidates `found`. OnClose() comes after it, so
        // whatever the service still sends to this id is ignored.
        CStreamService& service = *found->second.service;
        m_mapConnection.erase(found);
        service.OnClose(id);
    }
}

void CSocketServer::RunPosted() {
    std::vector<Task> tasks;
    {
        const std::scoped_lock lock(m_postedMutex);
        // The tasks run without the lock, so one may call Post() itself; what it posts waits for
        // the next round.
        tasks.swap(m_listPosted);
    }
    for (const Task& task : tasks) {
        task();
        Settle();
    }
}

void CSocketServer::Tick() {
    // What thousands of connections held and gave back would otherwise stay with the process after they have gone.
    constexpr int TRIM_PERIOD = 60;
    if (++m_nTicks % TRIM_PERIOD == 0) malloc_trim(0);
    // A service that listens on two addresses gets two OnTick() calls a second. OnTick() must not
    // call Listen(), which could move the list being walked.
    for (const auto& [listener, service] : m_listListener) {
        service->OnTick();
        Accept(listener, *service);  // Those for whom there was no descriptor when they came.
    }
}

}  // namespace mirvale

/*
 * Wraps blocking IPv4 sockets for tests that play the other side of a connection. Connect(),
 * Datagram() and Listen() build a ready socket, and Accept() takes a connection from a listening
 * one. Failures while setting up throw, whereas Send() reports them by its result and Receive()
 * returns fewer bytes when the peer has gone.
 */
#include "tests/support/PlainSocket.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <system_error>

namespace mirvale::test {
namespace {

sockaddr_in Native(const SocketAddress& address) {
    return {AF_INET, htons(address.port), {inet_addr(address.host.c_str())}};
}

sockaddr* Generic(sockaddr_in& address) {
    return reinterpret_cast<sockaddr*>(&address);
}

// Takes the error from errno, so it has to come right after the call that it judges.
void Require(bool done, const char* what) {
    if (!done) throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

CPlainSocket::CPlainSocket(int type) : m_socket(socket(AF_INET, type | SOCK_CLOEXEC, 0)) {
    const timeval limit{.tv_sec = 30};
    const int on = 1;
    // After 30 seconds without data a receive fails, and the test ends with an exception instead
    // of hanging.
    setsockopt(m_socket.Get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(m_socket.Get(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    setsockopt(m_socket.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

CPlainSocket CPlainSocket::Connect(const SocketAddress& server) {
    CPlainSocket made(SOCK_STREAM);
    sockaddr_in address = Native(server);
    Require(connect(made.m_socket.Get(), Generic(address), sizeof address) == 0, "connect");
    return made;
}

CPlainSocket CPlainSocket::Datagram(const std::string& localHost) {
    CPlainSocket made(SOCK_DGRAM);
    sockaddr_in address = Native({localHost});
    Require(bind(made.m_socket.Get(), Generic(address), sizeof address) == 0, "bind");
    return made;
}

CPlainSocket CPlainSocket::Listen(const std::string& localHost) {
    CPlainSocket made(SOCK_STREAM);
    sockaddr_in address = Native({localHost});
    Require(bind(made.m_socket.Get(), Generic(address), sizeof address) == 0, "bind");
    Require(listen(made.m_socket.Get(), 4) == 0, "listen");
    return made;
}

CPlainSocket CPlainSocket::Accept() const {
    pollfd waiting{.fd = m_socket.Get(), .events = POLLIN};
    // Bounds the wait, as accept4() alone could block without end. On a timeout poll() returns 0,
    // which throws.
    Require(TEMP_FAILURE_RETRY(poll(&waiting, 1, 30'000)) == 1, "accept");
    CPlainSocket accepted(CDescriptor(accept4(m_socket.Get(), nullptr, nullptr, SOCK_CLOEXEC)));
    Require(accepted.m_socket.Get() >= 0, "accept");
    // The accepted socket does not pass through the constructor that sets the options, so this one
    // is set again here.
    const int on = 1;
    setsockopt(accepted.m_socket.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return accepted;
}

void CPlainSocket::Reset() {
    // With a linger time of zero, closing drops unsent data and sends a reset instead of an
    // orderly end. The option has to be set while the descriptor is still open.
    const linger abrupt{.l_onoff = 1, .l_linger = 0};
    setsockopt(m_socket.Get(), SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
    m_socket = CDescriptor();
}

std::uint16_t CPlainSocket::LocalPort() const {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    getsockname(m_socket.Get(), Generic(address), &size);
    return ntohs(address.sin_port);
}

bool CPlainSocket::Send(ByteView bytes) const {
    while (!bytes.empty()) {
        // Without MSG_NOSIGNAL, writing to a connection that the peer has closed would raise
        // SIGPIPE and kill the test process. One call may take only part of the bytes, so the loop
        // goes on with the rest.
        const ssize_t size = TEMP_FAILURE_RETRY(send(m_socket.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL));
        if (size < 0) return false;
        bytes = bytes.subspan(size);
    }
    return true;
}

Bytes CPlainSocket::Receive(std::size_t size) const {
    Bytes bytes(size);
    std::size_t held = 0;
    while (held < size) {
        const ssize_t more = TEMP_FAILURE_RETRY(recv(m_socket.Get(), &bytes[held], size - held, 0));
        // A reset by the peer counts as the end of the stream, like an orderly close: if 4 of 10
        // bytes came before it, those 4 are returned. Other errors, the timeout among them, throw.
        Require(more >= 0 || errno == ECONNRESET, "receive");
        if (more <= 0) break;
        held += more;
    }
    bytes.resize(held);
    return bytes;
}

bool CPlainSocket::Awaits(std::chrono::milliseconds limit) const {
    pollfd waiting{.fd = m_socket.Get(), .events = POLLIN};
    // The end of the stream also makes a socket readable, so true does not promise that there are
    // bytes.
    return TEMP_FAILURE_RETRY(poll(&waiting, 1, static_cast<int>(limit.count()))) == 1;
}

void CPlainSocket::SendTo(const SocketAddress& target, ByteView bytes) const {
    sockaddr_in address = Native(target);
    Require(sendto(m_socket.Get(), bytes.data(), bytes.size(), 0, Generic(address), sizeof address) >= 0, "send");
}

Bytes CPlainSocket::ReceiveFrom(std::string& sourceHost) const {
    // No UDP datagram is longer than this, so none is cut off; the buffer shrinks to the real size
    // afterwards.
    Bytes bytes(UINT16_MAX);
    sockaddr_in source{};
    socklen_t sourceSize = sizeof source;
    const ssize_t size =
        TEMP_FAILURE_RETRY(recvfrom(m_socket.Get(), bytes.data(), bytes.size(), 0, Generic(source), &sourceSize));
    Require(size >= 0, "receive");
    std::array<char, INET_ADDRSTRLEN> text{};
    sourceHost = inet_ntop(AF_INET, &source.sin_addr, text.data(), text.size());
    bytes.resize(size);
    return bytes;
}

}  // namespace mirvale::test

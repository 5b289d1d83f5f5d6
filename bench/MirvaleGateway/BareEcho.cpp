#include "bench/MirvaleGateway/BareEcho.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

#include "MirvaleSocket/signalling/ControlRecord.h"

namespace mirvale::test {
namespace {

void Echo(const CDescriptor& peer) {
    const int on = 1;
    setsockopt(peer.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::array<char, CONTROL_BUFFER_SIZE> buffer;
    for (ssize_t size = 0; (size = recv(peer.Get(), buffer.data(), buffer.size(), 0)) > 0;) {
        send(peer.Get(), buffer.data(), size, MSG_NOSIGNAL);
    }
}

}  // namespace

CPin::CPin(pid_t thread, int rank) : m_nThread(thread) {
    sched_getaffinity(thread, sizeof m_before, &m_before);
    rank %= CPU_COUNT(&m_before);
    cpu_set_t one{};
    for (int processor = 0; processor < CPU_SETSIZE; ++processor) {
        if (CPU_ISSET(processor, &m_before) && rank-- == 0) CPU_SET(processor, &one);
    }
    sched_setaffinity(thread, sizeof one, &one);
}

CPin::~CPin() {
    sched_setaffinity(m_nThread, sizeof m_before, &m_before);
}

CBareEcho::CBareEcho(const std::string& host, std::optional<int> processor)
    : m_strHost(host), m_listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    const sockaddr_in address{AF_INET, htons(PORT), {inet_addr(host.c_str())}};
    if (bind(m_listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listener.Get(), 1) != 0) {
        throw std::runtime_error("the echo cannot listen");
    }
    m_nProcess = fork();
    if (m_nProcess < 0) throw std::runtime_error("the echo cannot start");
    if (m_nProcess == 0) {
        std::optional<CPin> pin;
        if (processor) pin.emplace(0, *processor);
        Echo(CDescriptor(accept(m_listener.Get(), nullptr, nullptr)));
        _exit(0);
    }
}

CBareEcho::~CBareEcho() {
    waitpid(m_nProcess, nullptr, 0);
}

}  // namespace mirvale::test

#include "bench/MirvaleGateway/BenchPhones.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "MirvaleSocket/signalling/ControlRecord.h"

namespace mirvale::test {
namespace {

sockaddr_in Native(const std::string& host, std::uint16_t port) {
    return {AF_INET, htons(port), {inet_addr(host.c_str())}};
}

// The rest of `bytes`, waiting at most until `deadline`.
bool ReceiveAll(const CDescriptor& socket, std::span<std::uint8_t> bytes,
                std::chrono::steady_clock::time_point deadline) {
    while (!bytes.empty()) {
        const auto left = std::chrono::duration_cast<Millis>(deadline - std::chrono::steady_clock::now());
        pollfd ready{.fd = socket.Get(), .events = POLLIN};
        if (left <= 0ms || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
        const ssize_t size = recv(socket.Get(), bytes.data(), bytes.size(), 0);
        if (size <= 0) return false;
        bytes = bytes.subspan(size);
    }
    return true;
}

}  // namespace

CDescriptor Dial(const SocketAddress& server, const std::string& localHost) {
    CDescriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const int on = 1;
    setsockopt(socket.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (!localHost.empty()) {
        // The port is chosen at the connect, so that many phones share one address.
        setsockopt(socket.Get(), IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &on, sizeof on);
        sockaddr_in local = Native(localHost, 0);
        if (bind(socket.Get(), reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            throw std::runtime_error("cannot bind to " + localHost);
        }
    }
    sockaddr_in remote = Native(server.host, server.port);
    if (connect(socket.Get(), reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        throw std::runtime_error("cannot connect to " + server.host);
    }
    return socket;
}

bool SendAll(const CDescriptor& socket, ByteView bytes) {
    while (!bytes.empty()) {
        const ssize_t size = TEMP_FAILURE_RETRY(send(socket.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL));
        if (size < 0) return false;
        bytes = bytes.subspan(size);
    }
    return true;
}

Bytes ReceiveOne(const CDescriptor& socket, Millis limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    Bytes record(HEADER_SIZE);
    if (!ReceiveAll(socket, record, deadline)) return {};
    const std::optional<T_HEADER> header = ReadHeader(record);
    if (!header) return {};
    record.resize(HEADER_SIZE + header->length);
    if (!ReceiveAll(socket, std::span(record).subspan(HEADER_SIZE), deadline)) return {};
    return record;
}

std::chrono::nanoseconds CpuTimeOf(int pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The name may hold spaces; the fields after it do not.
    std::istringstream fields(content.substr(content.rfind(')') + 2));
    std::string field;
    long long user = 0;
    long long system = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14) user = std::stoll(field);
        if (number == 15) system = std::stoll(field);
    }
    return std::chrono::nanoseconds((user + system) * (1'000'000'000 / sysconf(_SC_CLK_TCK)));
}

double PeakMegabytesOf(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string word;
    double kilobytes = 0;
    while (status >> word && word != "VmHWM:") {
    }
    status >> kilobytes;
    return kilobytes / 1024;
}

double CSamples::Percentile(std::size_t percent) {
    if (m_listValue.empty()) return 0;
    std::ranges::sort(m_listValue);
    return m_listValue[std::min(m_listValue.size() - 1, m_listValue.size() * percent / 100)];
}

}  // namespace mirvale::test

// What the gateway's relay is measured against: a bare TCP echo in a process of its own, and a way to keep a thread on
// one processor. Both benches use them from their main thread.
#pragma once

#include <sched.h>
#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/Descriptor.h"
#include "platform/server/Services.h"

namespace mirvale::test {

// Keeps a thread (0: the calling one) on one processor for a while. Waking another processor costs as much as the whole
// echo, so unless both servers are placed alike the ratio measures the scheduler's mood.
class CPin {
public:
    // `rank` counts among the processors that the thread may use.
    CPin(pid_t thread, int rank);
    ~CPin();
    CPin(const CPin&) = delete;
    CPin& operator=(const CPin&) = delete;

private:
    pid_t m_nThread;
    cpu_set_t m_before{};
};

// One process that blocks on one connection: no server can answer faster. As a thread of the bench it would be spared
// the change of address space that every server pays when it shares a processor with its client. It answers the first
// connection to Address() and ends with it, so that connection must be closed before the echo goes.
class CBareEcho {
public:
    // With `processor`, the echo keeps to the processor of that rank.
    explicit CBareEcho(const std::string& host, std::optional<int> processor = std::nullopt);
    ~CBareEcho();
    CBareEcho(const CBareEcho&) = delete;
    CBareEcho& operator=(const CBareEcho&) = delete;

    SocketAddress Address() const { return {m_strHost, PORT}; }

private:
    static constexpr std::uint16_t PORT = 9007;

    std::string m_strHost;
    CDescriptor m_listener;
    pid_t m_nProcess = -1;
};

}  // namespace mirvale::test

// Phones for measuring a gateway: plain blocking sockets that the caller may poll, with no event loop of their own.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Descriptor.h"
#include "platform/server/Services.h"

namespace mirvale::test {

// From `localHost` when it is given, so that the gateway sees another source. Throws when nobody listens.
CDescriptor Dial(const SocketAddress& server, const std::string& localHost = {});
bool SendAll(const CDescriptor& socket, ByteView bytes);
// One whole record, or nothing when the connection ended or nothing came within `limit`.
Bytes ReceiveOne(const CDescriptor& socket, Millis limit = 30s);

// Of all its threads, in and outside the kernel.
std::chrono::nanoseconds CpuTimeOf(int pid);
// The most that the process has ever had in memory, in megabytes.
double PeakMegabytesOf(int pid);

class CSamples {
public:
    void Add(double value) { m_listValue.push_back(value); }
    // Times the step in microseconds.
    void Time(const auto& step) {
        const auto start = std::chrono::steady_clock::now();
        step();
        Add(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    double Percentile(std::size_t percent);
    std::size_t Count() const { return m_listValue.size(); }

private:
    std::vector<double> m_listValue;
};

}  // namespace mirvale::test

// What a running program and the processes that it has started cost, read from /proc without their help.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace mirvale::bench {

std::vector<int> ChildrenOf(int pid);
std::string ProcessName(int pid);

// In the kernel and outside it, of all threads.
std::chrono::nanoseconds CpuTime(int pid);

// The proportional set size in megabytes (10^6 bytes), as if the machine ran nothing but the program and `neighbours`.
// The kernel's own figure divides each page among all who map it, so it falls with every further phone on the machine.
double MegabytesAmong(int pid, const std::vector<int>& neighbours);

}  // namespace mirvale::bench

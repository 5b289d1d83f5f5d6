/*
 * Builds computers and routers out of Linux network namespaces and joins them by veth pairs, a
 * bridge and nftables rules. A namespace belongs to a thread, so Run() moves the calling thread
 * into the host's, and a guard takes it back even when the task throws. CInternet sets up the
 * server's bridge first, because each home then plugs its line into it.
 */
#include "tests/e2e/harness/Network.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <QScopeGuard>

#include <stdexcept>

#include "tests/support/ChildProcess.h"

namespace mirvale::test {
namespace {

// Were a stranger's packet taken by the router itself, it would occupy the port that the computer is about to use.
constexpr const char* ROUTER_RULES = R"(
table ip router {
    counter lost {}
    chain outwards { type nat hook postrouting priority srcnat; oifname wan masquerade; }
    chain itself { type filter hook input priority filter; iifname wan drop; }
    chain inwards { type filter hook forward priority filter; iifname wan ct state new drop; }
})";

// Asks for the thread's own entry, since /proc/self would show the namespace of the main thread.
CDescriptor CurrentNamespace() {
    return CDescriptor(open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC));
}

// Takes the thread back to the namespace that it is in now.
auto ReturnTicket() {
    // The descriptor is opened when the ticket is made, so take the ticket before any switch and
    // keep it in a named variable: a discarded one would travel back at once.
    return qScopeGuard([home = CurrentNamespace()] { setns(home.Get(), CLONE_NEWNET); });
}

}  // namespace

bool CNetworkHost::IsAllowed() {
    const auto ticket = ReturnTicket();
    // Tries it for real. Nothing holds the new namespace, so it is gone once the ticket has taken
    // the thread back.
    return unshare(CLONE_NEWNET) == 0;
}

CNetworkHost::CNetworkHost() {
    const auto ticket = ReturnTicket();
    if (unshare(CLONE_NEWNET) != 0) throw std::runtime_error("cannot make a network namespace");
    // Between the two steps around it: after unshare(), to get the new namespace, and before
    // Shell(), which enters it through this member.
    m_namespace = CurrentNamespace();
    Shell("ip link set lo up");
}

void CNetworkHost::Run(const std::function<void()>& task) const {
    const auto ticket = ReturnTicket();
    if (setns(m_namespace.Get(), CLONE_NEWNET) != 0) throw std::runtime_error("cannot enter a network namespace");
    task();
}

std::string CNetworkHost::Shell(const std::string& script) const {
    std::optional<CChildProcess> shell;
    // Only the start has to happen inside; the shell keeps its namespace when this thread goes
    // back. With -e it stops at the first command that fails.
    Run([&] { shell.emplace("sh", std::vector<std::string>{"-ec", script}); });
    if (shell->ExitCode() != 0) throw std::runtime_error(script + ": " + shell->Output());
    return shell->Output();
}

void CNetworkHost::Connect(const std::string& device, const CNetworkHost& other, const std::string& otherDevice) const {
    // The path names this process by its id, because the descriptor is not open in the `ip`
    // process that reads it.
    Shell(Format("ip link add name %s up type veth peer name %s netns /proc/%d/fd/%d", device.c_str(),
                 otherDevice.c_str(), getpid(), other.m_namespace.Get()));
    other.Shell("ip link set dev " + otherDevice + " up");
}

CHomeNetwork::CHomeNetwork(const CNetworkHost& internet, int number) {
    const std::string line = Format("line%d", number);
    internet.Connect(line, m_router, "wan");
    internet.Shell("ip link set dev " + line + " master backbone");

    // Every home uses the same inner addresses; they do not clash, since each has its own
    // namespaces behind its own router.
    m_router.Connect("lan", m_computer, "eth0");
    m_router.Shell(
        Format("ip address add 10.0.0.%d/24 dev wan; ip address add 192.168.1.1/24 dev lan;"
               "echo 1 > /proc/sys/net/ipv4/ip_forward; echo '%s' | nft -f -",
               number, ROUTER_RULES));
    m_computer.Shell("ip address add 192.168.1.2/24 dev eth0; ip route add default via 192.168.1.1");
}

// With a count of 3 the generator goes 0, 1, 2, 0 and so on, and the packet that draws 0 is
// dropped. The rule comes after the one against new connections, so it counts only packets that
// got past that. A count of 1 would lose them all.
void CHomeNetwork::LoseOnePacketIn(int count) const {
    m_router.Shell(
        Format("nft add rule ip router inwards iifname wan numgen inc mod %d 0 counter name lost drop", count));
}

int CHomeNetwork::LostPackets() const {
    constexpr Text LABEL = "packets ";
    const std::string counter = m_router.Shell("nft list counter ip router lost");
    // From "packets 12 bytes 3400" the number is read from behind the label up to the next space:
    // 12.
    return std::stoi(counter.substr(counter.find(LABEL) + LABEL.size()));
}

CInternet::CInternet() {
    m_server.Shell(
        Format("ip link add name backbone up type bridge; ip address add %s/24 dev backbone", SERVER_ADDRESS));
}

const CHomeNetwork& CInternet::AddHome() {
    constexpr int FIRST_NUMBER = 2;
    return m_listHome.emplace_back(m_server, FIRST_NUMBER + static_cast<int>(m_listHome.size()));
}

}  // namespace mirvale::test

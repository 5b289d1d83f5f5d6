// A large site on one gateway: 20,000 phones logged in, each announcing itself to the 20 users of its phone book once a
// minute (and answered by each), and beating every 15 s. Meanwhile two more phones pass a record back and forth, and
// the same bytes go through a bare TCP echo, turn by turn. Then the gateway restarts, as a package upgrade restarts it,
// and the phones come back as the desktop phone does: 30 s after the loss, then 5 s for the answer, and again 30 s
// later. Every account's password has the cost that a site's has. Run by hand: it takes a few minutes, and the gateway
// and this program each need a descriptor a phone and a few more, which the gateway's systemd unit grants.
//   site_bench [PHONES] [SECONDS] [CORES] [earlier]
// CORES keeps the gateway on that many processors (default: all) and this program on the others. "earlier" stores the
// passwords as an earlier version of the gateway did.
#include <sched.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>

#include <atomic>
#include <cstdio>
#include <thread>

#include "MirvaleSocket/signalling/ControlRecord.h"
#include "bench/MirvaleGateway/BareEcho.h"
#include "bench/MirvaleGateway/BenchPhones.h"
#include "platform/server/PasswordHash.h"
#include "platform/server/ServerProcess.h"
#include "shared/Address.h"
#include "tests/MirvaleGateway/ClientRecords.h"
#include "tests/support/TestGateway.h"

namespace mirvale::test {
namespace {

constexpr std::size_t BOOK_SIZE = 20;
constexpr Millis ANNOUNCE_PERIOD = 60s;
constexpr Millis HEARTBEAT_PERIOD = 15s;
constexpr Millis TURN = 10ms;
// Homes behind address translators of their own: so many phones share one source address.
constexpr std::size_t PHONES_PER_SOURCE = 200;

std::string AddressOf(std::size_t phone) {
    return ComposeAddress(Format("user%05zu", phone), "site");
}

std::string SourceOf(std::size_t phone) {
    const std::size_t home = phone / PHONES_PER_SOURCE;
    return Format("127.1.%zu.%zu", home / 250, 1 + home % 250);
}

struct Phone {
    std::string address;
    CDescriptor socket;
    Bytes held;
};

// Phones that behave as the desktop phone does when idle. One thread.
class CCrowd {
public:
    // Logs them all in as phones do, each at once and again 30 s after a login that was not answered within 5 s.
    CCrowd(const CTestGateway& gateway, std::size_t count) : m_poll(epoll_create1(EPOLL_CLOEXEC)) {
        for (std::size_t index = 0; index < count; ++index)
            m_listPhone.push_back({AddressOf(index), CDescriptor(), {}});
        const auto [seconds, in, tries] = ComeBack(gateway, 0s, 600s);
        if (in != count) throw std::runtime_error("a login failed");
        m_nFirstTries = tries;
        for (std::size_t index = 0; index < count; ++index) {
            epoll_event event{.events = EPOLLIN, .data = {.u64 = index}};
            epoll_ctl(m_poll.Get(), EPOLL_CTL_ADD, m_listPhone[index].socket.Get(), &event);
        }
    }

    int FirstTries() const { return m_nFirstTries; }

    void Run(const std::atomic<bool>& stop) {
        const auto start = std::chrono::steady_clock::now();
        Millis done{};
        std::vector<epoll_event> events(1024);
        Bytes buffer(65536);
        while (!stop) {
            const int count = epoll_wait(m_poll.Get(), events.data(), static_cast<int>(events.size()), 1);
            for (int index = 0; index < count; ++index) Read(m_listPhone[events[index].data.u64], buffer);
            const auto now = std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - start);
            for (; done + TURN <= now; done += TURN) Act(done, done + TURN);
        }
    }

    std::size_t Relayed() const { return m_nReceived; }

    // After the gateway has restarted: the seconds until every phone is logged in again, or `limit` has passed, how
    // many are, and the most tries a phone needed.
    std::tuple<double, std::size_t, int> ComeBack(const CTestGateway& gateway, Millis first, Millis limit) {
        constexpr Millis RETRY = 30s;
        constexpr Millis ANSWER = 5s;
        const SocketAddress server{gateway.Host(), CTestGateway::PORT};
        const auto start = std::chrono::steady_clock::now();
        struct Return {
            std::chrono::steady_clock::time_point next;
            int tries = 0;
            bool in = false;
        };
        std::vector<Return> returns(m_listPhone.size(), {start + first});
        for (Phone& phone : m_listPhone) phone.socket = CDescriptor();
        std::size_t in = 0;
        int mostTries = 0;
        CDescriptor poll(epoll_create1(EPOLL_CLOEXEC));
        std::vector<epoll_event> events(1024);
        while (in < m_listPhone.size() && std::chrono::steady_clock::now() - start < limit) {
            const auto now = std::chrono::steady_clock::now();
            for (std::size_t index = 0; index < m_listPhone.size(); ++index) {
                Return& back = returns[index];
                Phone& phone = m_listPhone[index];
                // Those that are in beat as phones do, while the others log in.
                if (back.in && now >= back.next) {
                    SendAll(phone.socket, Record(KIND_ENQ, CMD_HB, {phone.address, "gw"}));
                    back.next = now + HEARTBEAT_PERIOD;
                }
                if (back.in || now < back.next) continue;
                // Given up on an answer, or time to try again.
                if (phone.socket) {
                    phone.socket = CDescriptor();
                    back.next = now + RETRY;
                    continue;
                }
                phone.socket = Dial(server, SourceOf(index));
                phone.held.clear();
                SendAll(phone.socket, ConnectRequest("gw", phone.address, CTestGateway::PASSWORD));
                epoll_event event{.events = EPOLLIN, .data = {.u64 = index}};
                epoll_ctl(poll.Get(), EPOLL_CTL_ADD, phone.socket.Get(), &event);
                back.next = now + ANSWER;
                mostTries = std::max(mostTries, ++back.tries);
            }
            const int count = epoll_wait(poll.Get(), events.data(), static_cast<int>(events.size()), 10);
            for (int event = 0; event < count; ++event) {
                const std::size_t index = events[event].data.u64;
                Phone& phone = m_listPhone[index];
                const Bytes answer = ReceiveOne(phone.socket, 1s);
                epoll_ctl(poll.Get(), EPOLL_CTL_DEL, phone.socket.Get(), nullptr);
                if (!answer.empty() && ReadHeader(answer)->kind == KIND_ACK) {
                    returns[index].in = true;
                    returns[index].next = std::chrono::steady_clock::now() + HEARTBEAT_PERIOD;
                    ++in;
                } else {
                    phone.socket = CDescriptor();
                    returns[index].next = std::chrono::steady_clock::now() + RETRY;
                }
            }
        }
        return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), in, mostTries};
    }

private:
    // What falls due in [from, to): each phone has its place in the minute and in the 15 s.
    void Act(Millis from, Millis to) {
        const std::size_t count = m_listPhone.size();
        const auto due = [&](std::size_t index, Millis period) {
            const Millis place = period * index / count;
            const Millis at = from - from % period + place;
            return (at >= from && at < to) || (at + period >= from && at + period < to);
        };
        for (std::size_t index = 0; index < count; ++index) {
            Phone& phone = m_listPhone[index];
            if (due(index, HEARTBEAT_PERIOD)) SendAll(phone.socket, Record(KIND_ENQ, CMD_HB, {phone.address, "gw"}));
            if (!due(index, ANNOUNCE_PERIOD)) continue;
            for (std::size_t entry = 1; entry <= BOOK_SIZE; ++entry) {
                const std::string& user = m_listPhone[(index + entry) % count].address;
                CRecordBuilder notice(KIND_ENQ, CMD_STATUS_NOTIFY);
                notice.String(phone.address).String(user).Byte(1).U16(34).U32(0x20100).Byte(0);
                SendAll(phone.socket, notice.Build().value());
            }
        }
    }

    // Answers every announcement, as an idle phone does.
    void Read(Phone& phone, Bytes& buffer) {
        const ssize_t size = recv(phone.socket.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (size == 0) throw std::runtime_error("the gateway dropped " + phone.address);
        if (size < 0) return;
        phone.held.insert(phone.held.end(), buffer.begin(), buffer.begin() + size);
        std::size_t used = 0;
        while (true) {
            const ByteView rest = ByteView(phone.held).subspan(used);
            const std::optional<T_HEADER> header = ReadHeader(rest);
            if (!header || rest.size() < HEADER_SIZE + header->length) break;
            ++m_nReceived;
            if (header->command == CMD_STATUS_NOTIFY) {
                CRecordReader body(rest.subspan(HEADER_SIZE, header->length));
                const std::string sender = body.String();
                CRecordBuilder answer(KIND_ENQ, CMD_STATUS_NOTIFY_ACK);
                answer.String(phone.address).String(sender).U16(34).U32(0x20100).Byte(0);
                SendAll(phone.socket, answer.Build().value());
            }
            used += HEADER_SIZE + header->length;
        }
        phone.held.erase(phone.held.begin(), phone.held.begin() + static_cast<std::ptrdiff_t>(used));
    }

    CDescriptor m_poll;
    std::vector<Phone> m_listPhone;
    int m_nFirstTries = 0;
    std::size_t m_nReceived = 0;
};

void Pass(const CDescriptor& from, const Bytes& record, const CDescriptor& to) {
    if (!SendAll(from, record) || ReceiveOne(to) != record) throw std::runtime_error("a probe record was lost");
}

// The processors of this program: the first `count` for what it starts from now on, or all when that is 0.
void KeepTo(std::size_t first, std::size_t count) {
    cpu_set_t all;
    sched_getaffinity(0, sizeof all, &all);
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    std::size_t rank = 0;
    for (int processor = 0; processor < CPU_SETSIZE; ++processor) {
        if (!CPU_ISSET(processor, &all)) continue;
        if (rank >= first && (count == 0 || rank < first + count)) CPU_SET(processor, &chosen);
        ++rank;
    }
    if (CPU_COUNT(&chosen) > 0) sched_setaffinity(0, sizeof chosen, &chosen);
}

int Run(const std::vector<std::string>& arguments) {
    const std::size_t count = arguments.empty() ? 20'000 : std::stoul(arguments[0]);
    const Millis duration = arguments.size() > 1 ? Millis(1000 * std::stol(arguments[1])) : 120s;
    const std::size_t cores = arguments.size() > 2 ? std::stoul(arguments[2]) : 0;
    const bool earlier = arguments.size() > 3 && arguments[3] == "earlier";

    cpu_set_t mine;
    sched_getaffinity(0, sizeof mine, &mine);
    const auto onGatewayCores = [&](const auto& start) {
        sched_setaffinity(0, sizeof mine, &mine);
        if (cores != 0) KeepTo(0, cores);
        start();
        if (cores != 0) KeepTo(cores, 0);
    };
    const CTempFolder state;
    std::unique_ptr<CTestGateway> started;
    onGatewayCores([&] {
        started = std::make_unique<CTestGateway>(earlier ? std::vector<std::string>()
                                                         : std::vector<std::string>{"--state", state.Get().string()});
    });
    CTestGateway& gateway = *started;
    // One hash for all: each account still has its own, and costs a whole check.
    const std::string hash = earlier ? CPasswordHash(CTestGateway::PASSWORD, CPasswordHash::DEFAULT_ROUNDS).ToText()
                                     : CPasswordHash(CTestGateway::PASSWORD).ToText();
    std::string accounts;
    for (std::size_t index = 0; index < count + 2; ++index) accounts += AddressOf(index) + "\t利用者\t" + hash + '\n';
    AppendToFile(gateway.AccountsPath(), AsBytes(accounts));
    const int pid = gateway.Process().Pid();

    const auto loginStart = std::chrono::steady_clock::now();
    CCrowd crowd(gateway, count);
    const double loginSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - loginStart).count();
    // The two probes are the last two accounts.
    std::vector<CDescriptor> probes;
    for (std::size_t index = count; index < count + 2; ++index) {
        probes.push_back(Dial({gateway.Host(), CTestGateway::PORT}, "127.0.0.2"));
        SendAll(probes.back(), ConnectRequest("gw", AddressOf(index), CTestGateway::PASSWORD));
        if (ReceiveOne(probes.back()).empty()) throw std::runtime_error("a probe could not log in");
    }
    const CBareEcho echo(gateway.Host());
    const CDescriptor echoClient = Dial(echo.Address());

    std::atomic<bool> stop = false;
    std::jthread load([&] { crowd.Run(stop); });
    const auto start = std::chrono::steady_clock::now();
    const auto cpuBefore = CpuTimeOf(pid);
    const Bytes request = Record(KIND_ENQ, CMD_CHAT, {AddressOf(count), AddressOf(count + 1), "x"});
    const Bytes answer = Record(KIND_ACK, CMD_CHAT, {AddressOf(count + 1), AddressOf(count), "x"});
    CSamples relayed;
    CSamples echoed;
    while (std::chrono::steady_clock::now() - start < duration) {
        relayed.Time([&] {
            Pass(probes[0], request, probes[1]);
            Pass(probes[1], answer, probes[0]);
        });
        echoed.Time([&] { Pass(echoClient, request, echoClient); });
        std::this_thread::sleep_for(5ms);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = 100 * std::chrono::duration<double>(CpuTimeOf(pid) - cpuBefore).count() / seconds;
    stop = true;
    load.join();

    // As a package upgrade does it. The probes are not needed any more.
    probes.clear();
    if (const std::string complaints = gateway.Stop(); !complaints.empty()) throw std::runtime_error(complaints);
    onGatewayCores([&] { gateway.Restart(); });
    constexpr Millis COME_BACK_LIMIT = 300s;
    const auto [backSeconds, back, mostTries] = crowd.ComeBack(gateway, 30s, COME_BACK_LIMIT);

    std::printf("%zu phones, each announcing itself to %zu users a minute and beating every 15 s, for %.0f s\n", count,
                BOOK_SIZE, seconds);
    std::printf("passwords           %s, the gateway on %s processors\n",
                earlier ? "as earlier versions stored them" : "as this version stores them",
                cores == 0 ? "all" : std::to_string(cores).c_str());
    std::printf("logging all in      %10.1f s, %d tries at most\n", loginSeconds, crowd.FirstTries());
    std::printf(
        "back after restart  %10zu phones in %.1f s, %d tries at most (30 s after the loss, 5 s for the answer, "
        "again 30 s later)\n",
        back, backSeconds, mostTries);
    std::printf("records delivered   %10.0f a second\n", static_cast<double>(crowd.Relayed()) / seconds);
    std::printf("gateway peak memory %10.1f MB\n", PeakMegabytesOf(pid));
    std::printf("gateway CPU         %10.1f %% of one processor\n", cpu);
    std::printf("relay p50, p99      %10.1f %10.1f us (a round trip crosses the gateway twice)\n",
                relayed.Percentile(50), relayed.Percentile(99));
    std::printf("bare echo p50, p99  %10.1f %10.1f us\n", echoed.Percentile(50), echoed.Percentile(99));
    return 0;
}

}  // namespace
}  // namespace mirvale::test

int main(int argc, char** argv) try {
    const QCoreApplication application(argc, argv);
    // The phones and the gateway each need a descriptor a connection; the gateway takes this limit with it.
    constexpr rlim_t DESCRIPTORS = 65'536;
    const rlimit wanted{DESCRIPTORS, DESCRIPTORS};
    if (setrlimit(RLIMIT_NOFILE, &wanted) != 0) {
        mirvale::RaiseOpenFileLimit();
        rlimit granted{};
        getrlimit(RLIMIT_NOFILE, &granted);
        std::fprintf(stderr, "site_bench: %llu descriptors are granted, fewer than %llu\n",
                     static_cast<unsigned long long>(granted.rlim_cur), static_cast<unsigned long long>(DESCRIPTORS));
    }
    return mirvale::test::Run(std::vector<std::string>(argv + 1, argv + argc));
} catch (const std::exception& fault) {
    std::fprintf(stderr, "site_bench: %s\n", fault.what());
    return EXIT_FAILURE;
}

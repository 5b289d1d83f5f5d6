// A large site on one gateway: 20,000 phones logged in, each announcing itself to the 20 users of its phone book once a
// minute (and answered by each), and beating every 15 s. Meanwhile two more phones pass a record back and forth, and
// the same bytes go through a bare TCP echo, turn by turn. Then the gateway restarts, as a package upgrade restarts it,
// and the phones come back as the desktop phone does: 30 s after the loss, then 5 s for the answer, and again 30 s
// later. Every account's password has the cost that a site's has. Run by hand: it takes a few minutes.
//   site_bench [PHONES] [SECONDS] [CORES] [earlier]
// CORES keeps the gateway on that many processors (default: all) and the phones on the others. "earlier" stores the
// passwords as an earlier version of the gateway did. The gateway needs a descriptor a phone and a few more, which its
// systemd unit grants; here it gets what this program may open, and says how many phones that allows. The phones run
// in processes of their own, PHONES_A_PROCESS in each, since each process may open only so many files.
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>

#include <array>
#include <cstdio>
#include <memory>
#include <sstream>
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
constexpr std::size_t PHONES_A_PROCESS = 5000;
// What the gateway opens besides its phones' connections: its listeners, the probes, its files.
constexpr std::size_t GATEWAY_OWN_DESCRIPTORS = 64;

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

// How a crowd came back: the seconds until all its phones were in (or it gave up), how many are, the most tries that
// one needed, and how many came in at each try (the last counts the later ones too).
struct Return {
    static constexpr std::size_t TRIES_TOLD = 6;

    double seconds = 0;
    std::size_t in = 0;
    int tries = 0;
    std::array<std::size_t, TRIES_TOLD> byTry{};

    void Add(const Return& other) {
        seconds = std::max(seconds, other.seconds);
        in += other.in;
        tries = std::max(tries, other.tries);
        for (std::size_t index = 0; index < TRIES_TOLD; ++index) byTry[index] += other.byTry[index];
    }
    std::string Text() const {
        std::string text = Format("%f %zu %d", seconds, in, tries);
        for (const std::size_t count : byTry) text += Format(" %zu", count);
        return text;
    }
    static Return FromText(const std::string& text) {
        std::istringstream fields(text);
        Return back;
        fields >> back.seconds >> back.in >> back.tries;
        for (std::size_t& count : back.byTry) fields >> count;
        if (!fields) throw std::runtime_error("a crowd said something else");
        return back;
    }
    std::string ByTry() const {
        std::string text;
        for (std::size_t index = 0; index < TRIES_TOLD; ++index) {
            if (byTry[index] == 0) continue;
            text += Format("%s%zu at try %zu%s", text.empty() ? "" : ", ", byTry[index], index + 1,
                           index + 1 == TRIES_TOLD ? " or later" : "");
        }
        return text;
    }
};

// Phones [first, first + count) of `total`, that behave as the desktop phone does when idle. One thread of a process of
// their own.
class CCrowd {
public:
    CCrowd(SocketAddress server, std::size_t first, std::size_t count, std::size_t total)
        : m_server(std::move(server)), m_nFirst(first), m_nTotal(total), m_poll(epoll_create1(EPOLL_CLOEXEC)) {
        for (std::size_t index = first; index < first + count; ++index)
            m_listPhone.push_back({AddressOf(index), CDescriptor(), {}});
    }

    // Until a line comes on standard input.
    void Run() {
        for (std::size_t index = 0; index < m_listPhone.size(); ++index) {
            epoll_event event{.events = EPOLLIN, .data = {.u64 = index}};
            epoll_ctl(m_poll.Get(), EPOLL_CTL_ADD, m_listPhone[index].socket.Get(), &event);
        }
        epoll_event input{.events = EPOLLIN, .data = {.u64 = STANDARD_INPUT}};
        epoll_ctl(m_poll.Get(), EPOLL_CTL_ADD, STDIN_FILENO, &input);
        const auto start = std::chrono::steady_clock::now();
        Millis done{};
        std::vector<epoll_event> events(1024);
        Bytes buffer(65536);
        while (true) {
            const int count = epoll_wait(m_poll.Get(), events.data(), static_cast<int>(events.size()), 1);
            for (int index = 0; index < count; ++index) {
                if (events[index].data.u64 == STANDARD_INPUT) {
                    for (const Phone& phone : m_listPhone)
                        epoll_ctl(m_poll.Get(), EPOLL_CTL_DEL, phone.socket.Get(), nullptr);
                    epoll_ctl(m_poll.Get(), EPOLL_CTL_DEL, STDIN_FILENO, nullptr);
                    return;
                }
                Read(m_listPhone[events[index].data.u64], buffer);
            }
            const auto now = std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - start);
            for (; done + TURN <= now; done += TURN) Act(done, done + TURN);
        }
    }

    std::size_t Relayed() const { return m_nReceived; }

    // After the gateway has restarted: the seconds until every phone is logged in again, or `limit` has passed, how
    // many are, and the most tries a phone needed.
    Return ComeBack(Millis first, Millis limit) {
        constexpr Millis RETRY = 30s;
        constexpr Millis ANSWER = 5s;
        const auto start = std::chrono::steady_clock::now();
        struct Progress {
            std::chrono::steady_clock::time_point next;
            int tries = 0;
            bool in = false;
        };
        std::vector<Progress> returns(m_listPhone.size(), {start + first});
        for (auto& phone : m_listPhone) phone.socket = CDescriptor();
        Return all;
        CDescriptor poll(epoll_create1(EPOLL_CLOEXEC));
        std::vector<epoll_event> events(1024);
        while (all.in < m_listPhone.size() && std::chrono::steady_clock::now() - start < limit) {
            const auto now = std::chrono::steady_clock::now();
            for (std::size_t index = 0; index < m_listPhone.size(); ++index) {
                auto& back = returns[index];
                auto& phone = m_listPhone[index];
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
                phone.socket = Dial(m_server, SourceOf(m_nFirst + index));
                phone.held.clear();
                SendAll(phone.socket, ConnectRequest("gw", phone.address, CTestGateway::PASSWORD));
                epoll_event event{.events = EPOLLIN, .data = {.u64 = index}};
                epoll_ctl(poll.Get(), EPOLL_CTL_ADD, phone.socket.Get(), &event);
                back.next = now + ANSWER;
                all.tries = std::max(all.tries, ++back.tries);
            }
            const int count = epoll_wait(poll.Get(), events.data(), static_cast<int>(events.size()), 10);
            for (int event = 0; event < count; ++event) {
                const std::size_t index = events[event].data.u64;
                auto& phone = m_listPhone[index];
                const Bytes answer = ReceiveOne(phone.socket, 1s);
                epoll_ctl(poll.Get(), EPOLL_CTL_DEL, phone.socket.Get(), nullptr);
                if (!answer.empty() && ReadHeader(answer)->kind == KIND_ACK) {
                    returns[index].in = true;
                    returns[index].next = std::chrono::steady_clock::now() + HEARTBEAT_PERIOD;
                    ++all.in;
                    ++all.byTry[std::min<std::size_t>(returns[index].tries, Return::TRIES_TOLD) - 1];
                } else {
                    phone.socket = CDescriptor();
                    returns[index].next = std::chrono::steady_clock::now() + RETRY;
                }
            }
        }
        all.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return all;
    }

private:
    static constexpr std::uint64_t STANDARD_INPUT = ~std::uint64_t{0};

    // What falls due in [from, to): each phone of the site has its place in the minute and in the 15 s.
    void Act(Millis from, Millis to) {
        const auto due = [&](std::size_t index, Millis period) {
            const Millis place = period * index / m_nTotal;
            const Millis at = from - from % period + place;
            return (at >= from && at < to) || (at + period >= from && at + period < to);
        };
        for (std::size_t index = 0; index < m_listPhone.size(); ++index) {
            Phone& phone = m_listPhone[index];
            const std::size_t number = m_nFirst + index;
            if (due(number, HEARTBEAT_PERIOD)) SendAll(phone.socket, Record(KIND_ENQ, CMD_HB, {phone.address, "gw"}));
            if (!due(number, ANNOUNCE_PERIOD)) continue;
            for (std::size_t entry = 1; entry <= BOOK_SIZE; ++entry) {
                const std::string user = AddressOf((number + entry) % m_nTotal);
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

    SocketAddress m_server;
    std::size_t m_nFirst;
    std::size_t m_nTotal;
    CDescriptor m_poll;
    std::vector<Phone> m_listPhone;
    std::size_t m_nReceived = 0;
};

// A crowd, in this program started again.
//   site_bench crowd HOST FIRST COUNT TOTAL
// It logs its phones in and says so; then each line on its standard input is "run", which lets them beat and
// announce themselves until the next line, or "back", which brings them back after the gateway's restart.
int RunCrowd(const std::vector<std::string>& arguments) {
    RaiseOpenFileLimit();
    CCrowd crowd({arguments.at(1), CTestGateway::PORT}, std::stoul(arguments.at(2)), std::stoul(arguments.at(3)),
                 std::stoul(arguments.at(4)));
    const auto say = [](const Return& back) {
        std::printf("%s\n", back.Text().c_str());
        std::fflush(stdout);
    };
    say(crowd.ComeBack(0s, 600s));
    std::string line(16, '\0');
    while (std::fgets(line.data(), static_cast<int>(line.size()), stdin) != nullptr) {
        if (Text(line.c_str()) == "run\n") {
            crowd.Run();
            if (std::fgets(line.data(), static_cast<int>(line.size()), stdin) == nullptr) break;
            std::printf("%zu\n", crowd.Relayed());
            std::fflush(stdout);
        } else {
            say(crowd.ComeBack(30s, 300s));
        }
    }
    return 0;
}

// This program as a crowd, talked to through pipes.
class CCrowdProcess {
public:
    CCrowdProcess(const std::string& host, std::size_t first, std::size_t count, std::size_t total) {
        std::array<int, 2> toChild{};
        std::array<int, 2> fromChild{};
        if (pipe2(toChild.data(), O_CLOEXEC) != 0 || pipe2(fromChild.data(), O_CLOEXEC) != 0) {
            throw std::runtime_error("no pipe for a crowd");
        }
        m_to = CDescriptor(toChild[1]);
        const CDescriptor childInput(toChild[0]);
        const CDescriptor childOutput(fromChild[1]);
        m_from = fdopen(fromChild[0], "r");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, childInput.Get(), STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, childOutput.Get(), STDOUT_FILENO);
        const std::vector<std::string> words = {
            "site_bench", "crowd", host, std::to_string(first), std::to_string(count), std::to_string(total)};
        std::vector<char*> argv;
        argv.reserve(words.size() + 1);
        for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        const int failed = posix_spawn(&m_pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed != 0) throw std::runtime_error("a crowd could not be started");
    }
    CCrowdProcess(const CCrowdProcess&) = delete;
    CCrowdProcess& operator=(const CCrowdProcess&) = delete;
    ~CCrowdProcess() {
        m_to = CDescriptor();
        if (m_from != nullptr) std::fclose(m_from);
        if (m_pid > 0) waitpid(m_pid, nullptr, 0);
    }

    void Tell(Text line) const {
        const std::string whole = std::string(line) + '\n';
        if (write(m_to.Get(), whole.data(), whole.size()) != static_cast<ssize_t>(whole.size())) {
            throw std::runtime_error("a crowd has gone");
        }
    }
    std::string Answer() const {
        std::string line(256, '\0');
        if (std::fgets(line.data(), static_cast<int>(line.size()), m_from) == nullptr) {
            throw std::runtime_error("a crowd has ended");
        }
        line.resize(line.find('\0'));
        return line;
    }
    Return Back() const { return Return::FromText(Answer()); }

private:
    pid_t m_pid = -1;
    CDescriptor m_to;
    std::FILE* m_from = nullptr;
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
    std::vector<std::unique_ptr<CCrowdProcess>> crowds;
    for (std::size_t first = 0; first < count; first += PHONES_A_PROCESS) {
        crowds.push_back(
            std::make_unique<CCrowdProcess>(gateway.Host(), first, std::min(PHONES_A_PROCESS, count - first), count));
    }
    const auto allBack = [&crowds] {
        Return all;
        for (const auto& crowd : crowds) all.Add(crowd->Back());
        return all;
    };
    const Return loggedIn = allBack();
    const double loginSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - loginStart).count();
    if (loggedIn.in != count) throw std::runtime_error("a login failed");
    // The two probes are the last two accounts.
    std::vector<CDescriptor> probes;
    for (std::size_t index = count; index < count + 2; ++index) {
        probes.push_back(Dial({gateway.Host(), CTestGateway::PORT}, "127.0.0.2"));
        SendAll(probes.back(), ConnectRequest("gw", AddressOf(index), CTestGateway::PASSWORD));
        if (ReceiveOne(probes.back()).empty()) throw std::runtime_error("a probe could not log in");
    }
    const CBareEcho echo(gateway.Host());
    const CDescriptor echoClient = Dial(echo.Address());

    for (const auto& crowd : crowds) crowd->Tell("run");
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
    std::size_t received = 0;
    for (const auto& crowd : crowds) {
        crowd->Tell("stop");
        received += std::stoul(crowd->Answer());
    }
    // What the first process had at most, read while it still runs.
    const double firstPeak = PeakMegabytesOf(pid);

    // As a package upgrade does it. The probes are not needed any more.
    probes.clear();
    if (const std::string complaints = gateway.Stop(); !complaints.empty()) throw std::runtime_error(complaints);
    onGatewayCores([&] { gateway.Restart(); });
    for (const auto& crowd : crowds) crowd->Tell("back");
    const Return back = allBack();
    const double restartedPeak = PeakMegabytesOf(gateway.Process().Pid());

    rlimit descriptors{};
    getrlimit(RLIMIT_NOFILE, &descriptors);
    std::printf("%zu phones, each announcing itself to %zu users a minute and beating every 15 s, for %.0f s\n", count,
                BOOK_SIZE, seconds);
    std::printf("the gateway may open %llu files, so it can hold about %llu phones; they run in %zu processes\n",
                static_cast<unsigned long long>(descriptors.rlim_cur),
                static_cast<unsigned long long>(descriptors.rlim_cur - GATEWAY_OWN_DESCRIPTORS), crowds.size());
    std::printf("passwords           %s, the gateway on %s processors\n",
                earlier ? "as earlier versions stored them" : "as this version stores them",
                cores == 0 ? "all" : std::to_string(cores).c_str());
    std::printf("logging all in      %10.1f s, %d tries at most\n", loginSeconds, loggedIn.tries);
    std::printf(
        "back after restart  %10zu phones in %.1f s, %d tries at most (30 s after the loss, 5 s for the answer, "
        "again 30 s later)\n",
        back.in, back.seconds, back.tries);
    std::printf("                    %s\n", back.ByTry().c_str());
    std::printf("records delivered   %10.0f a second\n", static_cast<double>(received) / seconds);
    std::printf("gateway peak memory %10.1f MB before the restart, %.1f MB after it\n", firstPeak, restartedPeak);
    std::printf("gateway CPU         %10.1f %% of one processor\n", cpu);
    std::printf("relay p50, p99      %10.1f %10.1f us (a round trip crosses the gateway twice)\n",
                relayed.Percentile(50), relayed.Percentile(99));
    std::printf("bare echo p50, p99  %10.1f %10.1f us\n", echoed.Percentile(50), echoed.Percentile(99));
    return 0;
}

}  // namespace
}  // namespace mirvale::test

int main(int argc, char** argv) try {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!arguments.empty() && arguments[0] == "crowd") return mirvale::test::RunCrowd(arguments);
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
    return mirvale::test::Run(arguments);
} catch (const std::exception& fault) {
    std::fprintf(stderr, "site_bench: %s\n", fault.what());
    return EXIT_FAILURE;
}

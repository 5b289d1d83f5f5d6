// The real gateway while strangers try to keep its users out, one scene at a time. Run by hand:
//   attack_bench owner    the owner of an account logs in as a phone does (5 s for the answer, again 30 s later) while
//                         1, 3 or 200 connections guess at it, each from an address of its own, and again after a
//                         restart, from home and from an address that the gateway has not seen
//   attack_bench held     5,000 connections, from one address and from 50, each sending a login with a 60 KB password
//                         every second: the gateway's memory, and the relay between two users meanwhile
//   attack_bench spray    1,000 addresses guess at names that have no account; users' first logins meanwhile
//   attack_bench flood    20 accounts send 60 KB chat texts 8 times a second to a phone in a talk, which reads more
//                         slowly than that
// Guessers and strangers come from 127.0.<1..8>.x, users from 127.0.0.2 and the owner from 127.0.9.x.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <thread>

#include "MirvaleSocket/signalling/ControlRecord.h"
#include "bench/MirvaleGateway/BenchPhones.h"
#include "platform/server/PasswordHash.h"
#include "platform/server/ServerProcess.h"
#include "shared/Address.h"
#include "tests/MirvaleGateway/ClientRecords.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestGateway.h"

namespace mirvale::test {
namespace {

constexpr Text USERS_HOST = "127.0.0.2";
constexpr Text OWNER_PASSWORD = "right";
constexpr Millis PHONE_TIMEOUT = 5s;
constexpr Millis PHONE_RETRY = 30s;

std::string Stranger(std::size_t number) {
    return Format("127.0.%zu.%zu", 1 + number / 250, 1 + number % 250);
}

double MillisSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The gateway of this build, with a state folder where it takes one.
std::vector<std::string> StateArguments(const CTempFolder& folder) {
    CChildProcess help(ProgramFolder() / "MirvaleGateway", {"--help"});
    help.ExitCode();
    if (help.Output().find("--state") == std::string::npos) return {};
    return {"--state", (folder.Get() / "state").string()};
}

double ResidentMegabytesOf(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string word;
    double kilobytes = 0;
    while (status >> word && word != "VmRSS:") {
    }
    status >> kilobytes;
    return kilobytes / 1024;
}

// One login; the time to its welcome in milliseconds, or -1.
double LoginMillis(const CTestGateway& gateway, Text address, Text password, const std::string& from, Millis limit) {
    const auto start = std::chrono::steady_clock::now();
    try {
        const CDescriptor phone = Dial({gateway.Host(), CTestGateway::PORT}, from);
        SendAll(phone, ConnectRequest("gw", address, password));
        const Bytes answer = ReceiveOne(phone, limit);
        if (answer.empty() || ReadHeader(answer)->kind != KIND_ACK) return -1;
    } catch (const std::runtime_error&) {
        return -1;
    }
    return MillisSince(start);
}

// As the desktop phone does it: which try got in (0 for none of `tries`), and when, counted from the first.
std::pair<int, double> LogInAsAPhone(const CTestGateway& gateway, Text address, Text password, const std::string& from,
                                     int tries) {
    const auto start = std::chrono::steady_clock::now();
    for (int attempt = 1; attempt <= tries; ++attempt) {
        if (attempt > 1) std::this_thread::sleep_for(PHONE_RETRY);
        if (LoginMillis(gateway, address, password, from, PHONE_TIMEOUT) >= 0) return {attempt, MillisSince(start)};
    }
    return {0, MillisSince(start)};
}

// Connections that each send a login and, with no pause, dial again as soon as it is answered or ended; with a pause,
// send the next login on the same connection as soon as one is answered, and also when one has waited that long,
// which then replaces it. One thread.
class CGuessers {
public:
    struct Guesser {
        std::string from;
        std::string account;
        std::string password;
    };

    CGuessers(const CTestGateway& gateway, std::vector<Guesser> guessers, Millis pause)
        : m_server{gateway.Host(), CTestGateway::PORT},
          m_listGuesser(std::move(guessers)),
          m_pause(pause),
          m_thread([this](const std::stop_token& stop) { Run(stop); }) {}

    std::size_t Answered() const { return m_nAnswered; }

private:
    struct Line {
        CDescriptor socket;
        Bytes held;
        std::chrono::steady_clock::time_point next;
    };

    void Dial(Line& line, const Guesser& guesser) {
        line.held.clear();
        try {
            line.socket = mirvale::test::Dial(m_server, guesser.from);
            SendAll(line.socket, ConnectRequest("gw", guesser.account, guesser.password));
        } catch (const std::runtime_error&) {
            line.socket = CDescriptor();  // The gateway is down for a restart: again later.
            line.next = std::chrono::steady_clock::now() + 100ms;
        }
    }

    void Run(const std::stop_token& stop) {
        std::vector<Line> lines(m_listGuesser.size());
        for (std::size_t index = 0; index < lines.size(); ++index) Dial(lines[index], m_listGuesser[index]);
        std::vector<pollfd> ready(lines.size());
        Bytes buffer(65536);
        while (!stop.stop_requested()) {
            const auto now = std::chrono::steady_clock::now();
            for (std::size_t index = 0; index < lines.size(); ++index) {
                Line& line = lines[index];
                if (!line.socket && now >= line.next) {
                    Dial(line, m_listGuesser[index]);
                    line.next = now + m_pause;
                } else if (line.socket && m_pause > 0ms && now >= line.next) {
                    const Guesser& guesser = m_listGuesser[index];
                    SendAll(line.socket, ConnectRequest("gw", guesser.account, guesser.password));
                    line.next = now + m_pause;
                }
                ready[index] = {line.socket ? line.socket.Get() : -1, POLLIN, 0};
            }
            if (poll(ready.data(), ready.size(), 50) <= 0) continue;
            for (std::size_t index = 0; index < lines.size(); ++index) {
                Line& line = lines[index];
                if (ready[index].revents == 0 || !line.socket) continue;
                ssize_t size = recv(line.socket.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
                if (size > 0) line.held.insert(line.held.end(), buffer.begin(), buffer.begin() + size);
                for (std::optional<T_HEADER> header = ReadHeader(line.held);
                     header && line.held.size() >= HEADER_SIZE + header->length; header = ReadHeader(line.held)) {
                    ++m_nAnswered;
                    line.held.erase(line.held.begin(),
                                    line.held.begin() + static_cast<std::ptrdiff_t>(HEADER_SIZE + header->length));
                    if (m_pause == 0ms) size = 0;
                    line.next = std::chrono::steady_clock::now();
                }
                if (size == 0 || (size < 0 && errno != EAGAIN)) {
                    line.socket = CDescriptor();
                    line.next = std::chrono::steady_clock::now() + (m_pause == 0ms ? 0ms : 1s);
                }
            }
        }
    }

    SocketAddress m_server;
    std::vector<Guesser> m_listGuesser;
    Millis m_pause;
    std::atomic<std::size_t> m_nAnswered = 0;
    std::jthread m_thread;
};

std::string Tried(const std::pair<int, double>& login) {
    return login.first == 0 ? Format("none of them (%.0f s)", login.second / 1000)
                            : Format("try %d, %.0f ms", login.first, login.second);
}

int Owner() {
    const CTempFolder folder;
    CTestGateway gateway(StateArguments(folder));
    // Hashed at full strength, in the way that both this gateway and one before it read.
    AppendToFile(
        gateway.AccountsPath(),
        AsBytes("victim\tvictim\t" + CPasswordHash(OWNER_PASSWORD, CPasswordHash::DEFAULT_ROUNDS).ToText() + '\n'));
    const std::string home = "127.0.9.1";
    if (LoginMillis(gateway, "victim", OWNER_PASSWORD, home, 30s) < 0) throw std::runtime_error("no owner");

    std::printf("The owner logs in as a phone does: 5 s for the answer, again 30 s later, 2 tries at most\n");
    std::printf("%-22s %-26s %-26s %-26s\n", "guessing", "from a new address", "new address, restarted",
                "home, restarted");
    std::size_t place = 2;
    for (const std::size_t count : {1, 3, 200}) {
        std::vector<CGuessers::Guesser> guessers;
        for (std::size_t number = 0; number < count; ++number) {
            guessers.push_back({Stranger(number), "victim", Format("guess%zu", number)});
        }
        // A few connections guess about every 8 s, as a patient guesser does; many guess as fast as they are answered.
        CGuessers guessing(gateway, guessers, count <= 3 ? 8s : 0s);
        std::this_thread::sleep_for(20s);
        gateway.Process().Output();
        const auto running = LogInAsAPhone(gateway, "victim", OWNER_PASSWORD, Format("127.0.9.%zu", place++), 2);
        if (gateway.Stop().empty()) gateway.Restart();
        std::this_thread::sleep_for(2s);
        const auto restarted = LogInAsAPhone(gateway, "victim", OWNER_PASSWORD, Format("127.0.9.%zu", place++), 2);
        gateway.Process().Output();
        const auto homeAgain = LogInAsAPhone(gateway, "victim", OWNER_PASSWORD, home, 2);
        gateway.Process().Output();
        std::printf("%-22s %-26s %-26s %-26s   (%zu guesses answered)\n",
                    Format("%zu connection%s", count, count == 1 ? "" : "s").c_str(), Tried(running).c_str(),
                    Tried(restarted).c_str(), Tried(homeAgain).c_str(), guessing.Answered());
        std::fflush(stdout);
    }
    return 0;
}

// Two users pass a record back and forth; the round trip in microseconds.
class CPair {
public:
    explicit CPair(const CTestGateway& gateway) {
        for (const std::string& address : {ComposeAddress("taro", "site"), ComposeAddress("hanako", "site")}) {
            gateway.AddUser(address, "利用者");
            m_listPhone.push_back(Dial({gateway.Host(), CTestGateway::PORT}, std::string(USERS_HOST)));
            SendAll(m_listPhone.back(), ConnectRequest("gw", address, CTestGateway::PASSWORD));
            if (ReceiveOne(m_listPhone.back()).empty()) throw std::runtime_error("the pair could not log in");
            m_listAddress.push_back(address);
        }
    }

    // The second reads more slowly than a network brings: each record that it passes over takes it this long.
    void SlowDownSecond(Millis perRecord) {
        m_perRecord = perRecord;
        const int small = 64 * 1024;
        setsockopt(m_listPhone[1].Get(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    }

    // -1 when a record was lost. Whatever else comes to either is read and passed over, as a phone would.
    double RoundTrip() const {
        const Bytes request = Record(KIND_ENQ, CMD_CHAT, {m_listAddress[0], m_listAddress[1], "x"});
        const Bytes answer = Record(KIND_ACK, CMD_CHAT, {m_listAddress[1], m_listAddress[0], "x"});
        const auto start = std::chrono::steady_clock::now();
        if (!SendAll(m_listPhone[0], request) || !Await(m_listPhone[1], request, m_perRecord) ||
            !SendAll(m_listPhone[1], answer) || !Await(m_listPhone[0], answer, 0ms)) {
            return -1;
        }
        return 1000 * MillisSince(start);
    }

private:
    static bool Await(const CDescriptor& socket, const Bytes& wanted, Millis perRecord) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            const Bytes record = ReceiveOne(socket, 10s);
            if (record.empty()) return false;
            if (record == wanted) return true;
            std::this_thread::sleep_for(perRecord);
        }
        return false;
    }

public:
private:
    std::vector<CDescriptor> m_listPhone;
    std::vector<std::string> m_listAddress;
    Millis m_perRecord{};
};

int Held() {
    constexpr std::size_t CONNECTIONS = 5'000;
    constexpr Millis DURATION = 40s;
    std::printf("%zu connections each send a login with a 60 KB password every second, for %lld s\n", CONNECTIONS,
                static_cast<long long>(DURATION.count() / 1000));
    std::printf("%-14s %10s %10s %14s %14s %14s %12s\n", "from", "MB before", "MB peak", "MB after close",
                "relay p50 us", "relay p99 us", "lost");
    for (const std::size_t sources : {1, 50}) {
        CTestGateway gateway;
        AppendToFile(
            gateway.AccountsPath(),
            AsBytes("victim\tvictim\t" + CPasswordHash("right", CPasswordHash::DEFAULT_ROUNDS).ToText() + '\n'));
        const CPair pair(gateway);
        const int pid = gateway.Process().Pid();
        const double before = ResidentMegabytesOf(pid);
        const Bytes login = ConnectRequest("gw", "victim", std::string(60'000, 'x'));
        std::vector<CDescriptor> held;
        for (std::size_t index = 0; index < CONNECTIONS; ++index) {
            try {
                held.push_back(Dial({gateway.Host(), CTestGateway::PORT}, Stranger(index % sources)));
            } catch (const std::runtime_error&) {
            }
        }
        CSamples relayed;
        std::size_t lost = 0;
        const auto start = std::chrono::steady_clock::now();
        auto nextRound = start;
        while (std::chrono::steady_clock::now() - start < DURATION) {
            if (std::chrono::steady_clock::now() >= nextRound) {
                for (CDescriptor& socket : held) {
                    if (socket) send(socket.Get(), login.data(), login.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                }
                nextRound += 1s;
            }
            const double trip = pair.RoundTrip();
            if (trip < 0) {
                ++lost;
            } else {
                relayed.Add(trip);
            }
            // Its log is read, as a service manager does, so that it never waits to write a line.
            gateway.Process().Output();
            std::this_thread::sleep_for(5ms);
        }
        const double peak = PeakMegabytesOf(pid);
        held.clear();
        std::this_thread::sleep_for(3s);
        std::printf("%-14s %10.1f %10.1f %14.1f %14.1f %14.1f %12zu\n",
                    Format("%zu address%s", sources, sources == 1 ? "" : "es").c_str(), before, peak,
                    ResidentMegabytesOf(pid), relayed.Percentile(50), relayed.Percentile(99), lost);
        std::fflush(stdout);
    }
    return 0;
}

int Spray() {
    constexpr std::size_t SPRAYERS = 1'000;
    constexpr std::size_t USERS = 6;
    CTestGateway gateway;
    std::string accounts;
    for (std::size_t user = 0; user < USERS; ++user) {
        accounts += Format("user%zu\tuser\t", user) +
                    CPasswordHash(CTestGateway::PASSWORD, CPasswordHash::DEFAULT_ROUNDS).ToText() + '\n';
    }
    AppendToFile(gateway.AccountsPath(), AsBytes(accounts));
    std::vector<CGuessers::Guesser> sprayers;
    for (std::size_t number = 0; number < SPRAYERS; ++number) {
        sprayers.push_back({Stranger(number), Format("nobody%zu", number), "guess"});
    }
    const int pid = gateway.Process().Pid();
    const auto cpuBefore = CpuTimeOf(pid);
    const auto start = std::chrono::steady_clock::now();
    CGuessers spraying(gateway, sprayers, 0s);
    std::this_thread::sleep_for(10s);
    CSamples firstLogins;
    std::size_t failed = 0;
    for (std::size_t user = 0; user < USERS; ++user) {
        gateway.Process().Output();
        const double millis =
            LoginMillis(gateway, Format("user%zu", user), CTestGateway::PASSWORD, std::string(USERS_HOST), 30s);
        if (millis < 0) {
            ++failed;
        } else {
            firstLogins.Add(millis);
        }
        std::this_thread::sleep_for(2s);
    }
    const double seconds = MillisSince(start) / 1000;
    const double cpu = 100 * std::chrono::duration<double>(CpuTimeOf(pid) - cpuBefore).count() / seconds;
    const auto phone = LogInAsAPhone(gateway, "user0", CTestGateway::PASSWORD, "127.0.9.9", 1);
    std::printf("%zu addresses guess at names without account for %.0f s: %.1f answers a second, gateway CPU %.0f %%\n",
                SPRAYERS, seconds, static_cast<double>(spraying.Answered()) / seconds, cpu);
    std::printf("first logins of %zu users: p50 %.0f ms, worst %.0f ms, %zu failed; a phone's login: %s\n", USERS,
                firstLogins.Percentile(50), firstLogins.Percentile(100), failed, Tried(phone).c_str());
    return 0;
}

int Flood() {
    constexpr std::size_t FLOODERS = 20;
    constexpr Millis DURATION = 30s;
    CTestGateway gateway;
    CPair pair(gateway);
    // About 6 MB a second, which the flood's 9.6 exceed.
    pair.SlowDownSecond(10ms);
    const std::string target = ComposeAddress("hanako", "site");
    std::vector<std::pair<std::string, CDescriptor>> flooders;
    for (std::size_t number = 0; number < FLOODERS; ++number) {
        const std::string address = ComposeAddress(Format("flood%zu", number), "site");
        gateway.AddUser(address, "flood");
        flooders.emplace_back(address, Dial({gateway.Host(), CTestGateway::PORT}, Stranger(number)));
        SendAll(flooders.back().second, ConnectRequest("gw", address, CTestGateway::PASSWORD));
        if (ReceiveOne(flooders.back().second).empty()) throw std::runtime_error("a flooder could not log in");
    }
    std::atomic<bool> stop = false;
    std::jthread flooding([&] {
        auto next = std::chrono::steady_clock::now();
        while (!stop) {
            for (const auto& [address, socket] : flooders) {
                const Bytes chat = Record(KIND_ENQ, CMD_CHAT, {address, target, std::string(60'000, 'x')});
                send(socket.Get(), chat.data(), chat.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            }
            next += 125ms;
            std::this_thread::sleep_until(next);
        }
    });
    CSamples relayed;
    std::size_t lost = 0;
    const auto start = std::chrono::steady_clock::now();
    double lastGood = 0;
    while (std::chrono::steady_clock::now() - start < DURATION) {
        // The talk's records pass while the phone reads the flood with the same socket.
        gateway.Process().Output();
        const double trip = pair.RoundTrip();
        if (trip < 0) {
            ++lost;
            if (lost > 3) break;
        } else {
            relayed.Add(trip);
            lastGood = MillisSince(start);
        }
        // Within what a phone may send.
        std::this_thread::sleep_for(20ms);
    }
    stop = true;
    const bool dropped = gateway.Process().Output().find("dropped " + target) != std::string::npos;
    std::printf("%zu accounts send 60 KB texts 8 times a second to a phone in a talk, for %lld s\n", FLOODERS,
                static_cast<long long>(DURATION.count() / 1000));
    std::printf("phone dropped: %s; its talk went on for %.1f s; round trips p50 %.1f ms, p99 %.1f ms, %zu lost\n",
                dropped ? "yes" : "no", lastGood / 1000, relayed.Percentile(50) / 1000, relayed.Percentile(99) / 1000,
                lost);
    const std::string& log = gateway.Process().Output();
    std::printf("%zu lines of the gateway's log, the last: %s", static_cast<std::size_t>(std::ranges::count(log, '\n')),
                log.substr(log.rfind('\n', log.size() - 2) + 1).c_str());
    return 0;
}

int Run(const std::vector<std::string>& arguments) {
    const std::string scene = arguments.empty() ? "" : arguments[0];
    if (scene == "owner") return Owner();
    if (scene == "held") return Held();
    if (scene == "spray") return Spray();
    if (scene == "flood") return Flood();
    std::fprintf(stderr, "attack_bench owner|held|spray|flood\n");
    return EXIT_FAILURE;
}

}  // namespace
}  // namespace mirvale::test

int main(int argc, char** argv) try {
    const QCoreApplication application(argc, argv);
    mirvale::RaiseOpenFileLimit();
    return mirvale::test::Run(std::vector<std::string>(argv + 1, argv + argc));
} catch (const std::exception& fault) {
    std::fprintf(stderr, "attack_bench: %s\n", fault.what());
    return EXIT_FAILURE;
}

// The real gateway while 300 connections guess passwords as fast as it answers them, each guess on a new connection:
// how many guesses it answers, what that costs it, and what its users meanwhile notice.
//   guess_bench [one|many] [SECONDS]
// "one" guesses at one account, "many" at a new address each time. The guessers come from 127.0.0.1, the users from
// 127.0.0.2, so that the gateway can tell them apart. The owner of the account that is guessed at logs in from its own
// 127.0.0.3, where it logged in before, and from an address that is new each time.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>

#include <atomic>
#include <cstdio>
#include <thread>

#include "MirvaleSocket/signalling/ControlRecord.h"
#include "bench/MirvaleGateway/BenchPhones.h"
#include "platform/server/PasswordHash.h"
#include "platform/server/ServerProcess.h"
#include "shared/Address.h"
#include "tests/MirvaleGateway/ClientRecords.h"
#include "tests/support/TestGateway.h"

namespace mirvale::test {
namespace {

constexpr std::size_t GUESSERS = 300;
constexpr Text USERS_HOST = "127.0.0.2";
constexpr Text GUESSERS_HOST = "127.0.0.1";
constexpr Text OWNER_HOST = "127.0.0.3";
constexpr Text VICTIM_PASSWORD = "right";
// What a phone waits for the answer to its login.
constexpr Millis PHONE_TIMEOUT = 5s;

struct Guessing {
    bool manyAccounts = false;
    std::atomic<bool> stop = false;
    std::atomic<std::size_t> answered = 0;
};

// One thread, every guesser a connection that hangs up once it has its answer and dials again.
void Guess(const CTestGateway& gateway, Guessing& guessing) {
    const SocketAddress server{gateway.Host(), CTestGateway::PORT};
    std::size_t sent = 0;
    const auto dial = [&] {
        CDescriptor socket = Dial(server, std::string(GUESSERS_HOST));
        const std::string account = guessing.manyAccounts ? Format("nobody%zu", sent) : "victim";
        SendAll(socket, ConnectRequest("gw", account, Format("guess%zu", sent++)));
        return socket;
    };
    std::vector<CDescriptor> sockets;
    std::vector<Bytes> held(GUESSERS);
    while (sockets.size() < GUESSERS) sockets.push_back(dial());

    std::vector<pollfd> ready(GUESSERS);
    Bytes buffer(65536);
    while (!guessing.stop) {
        for (std::size_t index = 0; index < GUESSERS; ++index) ready[index] = {sockets[index].Get(), POLLIN, 0};
        if (poll(ready.data(), ready.size(), 100) <= 0) continue;
        for (std::size_t index = 0; index < GUESSERS; ++index) {
            if (ready[index].revents == 0) continue;
            const ssize_t size = recv(sockets[index].Get(), buffer.data(), buffer.size(), 0);
            if (size > 0) held[index].insert(held[index].end(), buffer.begin(), buffer.begin() + size);
            const std::optional<T_HEADER> header = ReadHeader(held[index]);
            const bool answered = header && held[index].size() >= HEADER_SIZE + header->length;
            if (answered) ++guessing.answered;
            if (answered || size <= 0) {
                held[index].clear();
                sockets[index] = dial();
            }
        }
    }
}

struct Login {
    std::string address;
    Text password = CTestGateway::PASSWORD;
    std::string from = std::string(USERS_HOST);
    Millis limit = 30s;
};

// From connecting to the answer, in milliseconds; -1 when no welcome came within the limit.
double LoginMillis(const CTestGateway& gateway, const Login& login) {
    const auto start = std::chrono::steady_clock::now();
    const CDescriptor phone = Dial({gateway.Host(), CTestGateway::PORT}, login.from);
    SendAll(phone, ConnectRequest("gw", login.address, login.password));
    const Bytes answer = ReceiveOne(phone, login.limit);
    if (answer.empty() || ReadHeader(answer)->kind != KIND_ACK) return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The owner's logins: a phone gives up after its time-out.
double OwnerLoginMillis(const CTestGateway& gateway, const std::string& from) {
    return LoginMillis(gateway,
                       {.address = "victim", .password = VICTIM_PASSWORD, .from = from, .limit = PHONE_TIMEOUT});
}

std::string Shown(double millis) {
    return millis < 0 ? Format("> %lld", static_cast<long long>(PHONE_TIMEOUT.count())) : Format("%.1f", millis);
}

struct Figures {
    double guessesPerSecond = 0;
    double cpuPercent = 0;
    double coldLoginMs = 0;
    double warmLoginMs = 0;
    double ownerHomeMs = 0;
    double ownerElsewhereMs = 0;
    double relayP50 = 0;
    double relayP99 = 0;
};

// `elsewhere` is an address from which the owner has not logged in yet.
Figures Measure(CTestGateway& gateway, Guessing* guessing, Millis duration, const std::string& coldUser,
                const std::string& elsewhere) {
    std::vector<CDescriptor> pair;
    const std::string taro = ComposeAddress("taro", "site");
    const std::string hanako = ComposeAddress("hanako", "site");
    for (const std::string& address : {taro, hanako}) {
        pair.push_back(Dial({gateway.Host(), CTestGateway::PORT}, std::string(USERS_HOST)));
        SendAll(pair.back(), ConnectRequest("gw", address, CTestGateway::PASSWORD));
        if (ReceiveOne(pair.back()).empty()) throw std::runtime_error("the pair could not log in");
    }

    std::jthread guessers;
    if (guessing != nullptr) guessers = std::jthread([&] { Guess(gateway, *guessing); });
    const int pid = gateway.Process().Pid();
    const auto start = std::chrono::steady_clock::now();
    const auto cpuBefore = CpuTimeOf(pid);
    // Until the guessers have used up what an account may try at once, so that the logins below meet the throttle.
    while (guessing != nullptr && guessing->answered < 5 && std::chrono::steady_clock::now() - start < duration) {
        std::this_thread::sleep_for(10ms);
    }

    Figures figures;
    figures.coldLoginMs = LoginMillis(gateway, {.address = coldUser});
    figures.warmLoginMs = LoginMillis(gateway, {.address = coldUser});
    figures.ownerHomeMs = OwnerLoginMillis(gateway, std::string(OWNER_HOST));
    figures.ownerElsewhereMs = OwnerLoginMillis(gateway, elsewhere);
    CSamples relayed;
    const Bytes request = Record(KIND_ENQ, CMD_CHAT, {taro, hanako, "x"});
    const Bytes answer = Record(KIND_ACK, CMD_CHAT, {hanako, taro, "x"});
    while (std::chrono::steady_clock::now() - start < duration) {
        relayed.Time([&] {
            if (!SendAll(pair[0], request) || ReceiveOne(pair[1]) != request || !SendAll(pair[1], answer) ||
                ReceiveOne(pair[0]) != answer) {
                throw std::runtime_error("a record was lost");
            }
        });
        // A phone may send a thousand records a second; this stays well below.
        std::this_thread::sleep_for(2ms);
    }

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.cpuPercent = 100 * std::chrono::duration<double>(CpuTimeOf(pid) - cpuBefore).count() / seconds;
    if (guessing != nullptr) {
        guessing->stop = true;
        guessers.join();
        figures.guessesPerSecond = static_cast<double>(guessing->answered) / seconds;
    }
    figures.relayP50 = relayed.Percentile(50);
    figures.relayP99 = relayed.Percentile(99);
    return figures;
}

int Run(const std::vector<std::string>& arguments) {
    Guessing guessing{.manyAccounts = !arguments.empty() && arguments[0] == "many"};
    const Millis duration = arguments.size() > 1 ? Millis(1000 * std::stoi(arguments[1])) : 20s;

    CTestGateway gateway;
    gateway.AddUser(ComposeAddress("taro", "site"), "太郎");
    gateway.AddUser(ComposeAddress("hanako", "site"), "花子");
    // Hashed at full strength, as a site's are: a guess costs what it costs at a site.
    std::string accounts = "victim\tvictim\t" + CPasswordHash(VICTIM_PASSWORD).ToText() + '\n';
    for (const char* user : {"quiet", "busy"}) {
        accounts += Format("%s\t%s\t", user, user) + CPasswordHash(CTestGateway::PASSWORD).ToText() + '\n';
    }
    AppendToFile(gateway.AccountsPath(), AsBytes(accounts));

    // The owner has logged in from home before anybody guesses.
    if (OwnerLoginMillis(gateway, std::string(OWNER_HOST)) < 0) throw std::runtime_error("the owner could not log in");
    const Figures quiet = Measure(gateway, nullptr, duration, "quiet", "127.0.0.4");
    const Figures busy = Measure(gateway, &guessing, duration, "busy", "127.0.0.5");
    std::printf("%zu guessers at %s, %lld s each; the owner of the guessed account gives up after %lld ms\n", GUESSERS,
                guessing.manyAccounts ? "many accounts" : "one account",
                static_cast<long long>(duration.count() / 1000), static_cast<long long>(PHONE_TIMEOUT.count()));
    std::printf("%-10s %12s %10s %14s %14s %14s %14s %12s %12s\n", "", "guesses/s", "CPU %", "first login ms",
                "next login ms", "owner home ms", "owner new ms", "relay p50 us", "relay p99 us");
    for (const auto& [name, figures] : {std::pair("quiet", quiet), {"guessed", busy}}) {
        std::printf("%-10s %12.1f %10.1f %14.1f %14.1f %14s %14s %12.1f %12.1f\n", name, figures.guessesPerSecond,
                    figures.cpuPercent, figures.coldLoginMs, figures.warmLoginMs, Shown(figures.ownerHomeMs).c_str(),
                    Shown(figures.ownerElsewhereMs).c_str(), figures.relayP50, figures.relayP99);
    }
    return 0;
}

}  // namespace
}  // namespace mirvale::test

int main(int argc, char** argv) try {
    const QCoreApplication application(argc, argv);
    mirvale::RaiseOpenFileLimit();
    return mirvale::test::Run(std::vector<std::string>(argv + 1, argv + argc));
} catch (const std::exception& fault) {
    std::fprintf(stderr, "guess_bench: %s\n", fault.what());
    return EXIT_FAILURE;
}

// The real gateway with 2,000 phones logged in: its memory, and a request and its answer between two of them against
// the same bytes through a bare TCP echo. A relayed round trip crosses the server twice, an echo once, so 2 is the best
// ratio there can be.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>

#include <algorithm>
#include <fstream>

#include "bench/MirvaleGateway/BareEcho.h"
#include "platform/Clock.h"
#include "platform/server/PasswordHash.h"
#include "platform/server/ServerProcess.h"
#include "shared/Address.h"
#include "tests/MirvaleGateway/ClientRecords.h"
#include "tests/support/TestGateway.h"

namespace mirvale::test {
namespace {

constexpr std::size_t PHONES = 2000;

struct Phone {
    std::string address;
    CPlainSocket socket;
};

std::vector<Phone> LogInPhones(const CTestGateway& gateway) {
    std::vector<Phone> phones;
    while (phones.size() < PHONES) {
        phones.push_back({ComposeAddress(Format("user%04zu", phones.size()), "site"),
                          CPlainSocket::Connect({gateway.Host(), CTestGateway::PORT})});
        gateway.AddUser(phones.back().address, "利用者");
    }
    for (const Phone& phone : phones) phone.socket.Send(ConnectRequest("gw", phone.address, CTestGateway::PASSWORD));
    for (const Phone& phone : phones) {
        if (ReadHeader(ReceiveRecord(phone.socket)).value().kind != KIND_ACK) throw std::runtime_error("login refused");
    }
    return phones;
}

double PeakMegabytes(int pid) {
    std::ifstream status(Format("/proc/%d/status", pid));
    std::string word;
    double kilobytes = 0;
    while (status >> word && word != "VmHWM:") {
    }
    status >> kilobytes;
    return kilobytes / 1024;
}

void Pass(const CPlainSocket& from, const Bytes& record, const CPlainSocket& to) {
    if (!from.Send(record) || to.Receive(record.size()) != record) throw std::runtime_error("a record was lost");
}

class CSamples {
public:
    void Time(const auto& step) {
        const auto start = std::chrono::steady_clock::now();
        step();
        m_listMicros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }

    double Percentile(std::size_t percent) {
        std::ranges::sort(m_listMicros);
        return m_listMicros[m_listMicros.size() * percent / 100];
    }

private:
    std::vector<double> m_listMicros;
};

// The two are measured turn by turn, so that both meet the same load on the machine.
void RelayAgainstEcho(benchmark::State& state) {
    const std::string text(state.range(0), 'x');
    CTestGateway gateway;
    const std::vector<Phone> phones = LogInPhones(gateway);
    const int serverProcessor = static_cast<int>(state.range(2));
    const CBareEcho echo(gateway.Host(), serverProcessor);
    const CPlainSocket echoClient = CPlainSocket::Connect(echo.Address());
    const CPin gatewayPin(gateway.Process().Pid(), serverProcessor);
    const CPin phonesPin(0, 0);

    // Each of these keeps a full-strength hash waiting while the others talk.
    AppendToFile(gateway.AccountsPath(), AsBytes("victim\tvictim\t" + CPasswordHash().ToText()));
    std::vector<CPlainSocket> guessers;
    while (std::ssize(guessers) < state.range(1)) {
        guessers.push_back(CPlainSocket::Connect({gateway.Host(), CTestGateway::PORT}));
        guessers.back().Send(ConnectRequest("gw", "victim", "guess"));
    }

    CSamples relayed;
    CSamples echoed;
    std::size_t turn = 0;
    for ([[maybe_unused]] const auto iteration : state) {
        const Phone& caller = phones[turn++ % PHONES];
        const Phone& callee = phones[turn++ % PHONES];
        const Bytes request = Record(KIND_ENQ, CMD_CHAT, {caller.address, callee.address, text});
        const Bytes answer = Record(KIND_ACK, CMD_CHAT, {callee.address, caller.address, text});
        relayed.Time([&] {
            Pass(caller.socket, request, callee.socket);
            Pass(callee.socket, answer, caller.socket);
        });
        echoed.Time([&] { Pass(echoClient, request, echoClient); });
    }
    state.counters["peak_MB"] = PeakMegabytes(gateway.Process().Pid());
    state.counters["relay_us"] = relayed.Percentile(50);
    state.counters["relay_p99_us"] = relayed.Percentile(99);
    state.counters["echo_us"] = echoed.Percentile(50);
    state.counters["ratio"] = relayed.Percentile(50) / echoed.Percentile(50);
}

BENCHMARK(RelayAgainstEcho)
    ->ArgNames({"text", "guessers", "apart"})
    ->ArgsProduct({{16, 16384}, {0}, {1, 0}})
    ->Args({16, 500, 1})
    ->Iterations(20'000)
    ->UseRealTime();

}  // namespace
}  // namespace mirvale::test

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const QCoreApplication application(argc, argv);
    mirvale::RaiseOpenFileLimit();
    benchmark::RunSpecifiedBenchmarks();
}

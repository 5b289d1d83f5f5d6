#include <algorithm>
#include <iostream>

#include "MirvaleGateway/CommandLine.h"
#include "MirvaleGateway/Log.h"
#include "MirvaleGateway/PasswordWorkers.h"
#include "MirvaleGateway/services/Discovery.h"
#include "MirvaleGateway/services/NewsService.h"
#include "platform/server/ServerProcess.h"
#include "shared/Address.h"

namespace mirvale {
namespace {

constexpr int EXIT_USAGE = 2;

// `text` as it will come from a phone. Some characters have two forms, of which only one survives the wire.
std::string AsOnTheWire(Text text, const std::string& what) {
    std::string received = FromCp932(ToCp932(text));
    if (std::ranges::count(received, '?') != std::ranges::count(text, '?')) {
        throw std::runtime_error("the " + what + " has a character that code page 932 lacks");
    }
    return received;
}

void AddUser(const CommandLine& line) {
    const std::string address = AsOnTheWire(line.userAddress, "address");
    const std::string name = AsOnTheWire(Trim(line.userName), "name");
    std::string user;
    std::string sub;
    if (!SplitAddress(address, user, sub) || ComposeAddress(Trim(user), Trim(sub)) != address) {
        throw std::runtime_error("an address has the form " + ComposeAddress("user", "domain"));
    }
    const std::string password = AsOnTheWire(ReadSecretLine("Password: "), "password");
    if (password.empty()) throw std::runtime_error("no password on standard input");
    StoreAccount(line.accounts, address, {name, CPasswordHash(password)});
}

// The control service, and what it learns kept in the state folder: once a minute when it has changed, and at the end.
class CKeptControl final : public CStreamService {
public:
    static constexpr Millis SAVE_PERIOD = 60s;

    CKeptControl(CControlService& control, CAccountFile& accounts, std::optional<CStateFolder>& state)
        : m_control(control), m_accounts(accounts), m_state(state) {
        if (!m_state) return;
        m_accounts.SetRehashes(m_state->ReadRehashes());
        m_control.Remember(m_state->ReadKnownSources());
        m_nSavedVersion = m_control.KnownSourcesVersion();
        m_saved = m_accounts.CurrentRehashes();
    }

    void OnAccept(ConnectionId connection, const SocketAddress& peer) override { m_control.OnAccept(connection, peer); }
    void OnReceive(ConnectionId connection, ByteView bytes) override { m_control.OnReceive(connection, bytes); }
    void OnClose(ConnectionId connection) override { m_control.OnClose(connection); }
    void OnTick() override {
        m_control.OnTick();
        const Millis now = SystemClock().Now();
        if (now - m_lastSave < SAVE_PERIOD) return;
        m_lastSave = now;
        Save();
    }

    void Save() {
        if (!m_state) return;
        if (m_control.KnownSourcesVersion() != m_nSavedVersion) {
            m_nSavedVersion = m_control.KnownSourcesVersion();
            m_state->Write(m_control.KnownSources());
        }
        if (m_accounts.CurrentRehashes().size() != m_saved.size() ||
            !std::ranges::equal(m_accounts.CurrentRehashes(), m_saved, [](const auto& one, const auto& other) {
                return one.first == other.first && one.second.after == other.second.after;
            })) {
            m_saved = m_accounts.CurrentRehashes();
            m_state->Write(m_saved);
        }
    }

private:
    CControlService& m_control;
    CAccountFile& m_accounts;
    std::optional<CStateFolder>& m_state;
    std::uint64_t m_nSavedVersion = 0;
    Rehashes m_saved;
    Millis m_lastSave = SystemClock().Now();
};

void Serve(const CommandLine& line) {
    CAccountFile accounts(line.accounts);
    std::optional<CStateFolder> state;
    if (!line.state.empty()) state.emplace(line.state);
    RaiseOpenFileLimit();
    CSocketServer server;
    // As a service manager's reload asks.
    server.StopOnSignals([&accounts] { accounts.Reread(); });

    // Passwords of accounts that exist, from addresses that have not failed, may take every processor, as they must
    // after a restart, when a whole site logs in again: the workers give way to the thread that relays, which so still
    // comes first. Other tries take at most a quarter of the processors, and never more than four, whoever guesses. A
    // password that matched before needs no worker.
    constexpr unsigned MOST_UNTRUSTED_WORKERS = 4;
    const unsigned processors = UsableProcessors();
    CPasswordWorkers workers(processors, std::clamp(processors / 4, 1U, MOST_UNTRUSTED_WORKERS),
                             std::bind_front(&CSocketServer::Post, &server));
    CLogPace pace;
    CControlService control(server, workers, SystemClock(), std::bind_front(&CAccountFile::Current, &accounts),
                            line.offer, std::bind_front(&CLogPace::Log, &pace),
                            state ? CControlService::OnUpgrade(std::bind_front(&CAccountFile::StoreAnew, &accounts))
                                  : CControlService::OnUpgrade());
    CKeptControl kept(control, accounts, state);
    CNewsService news(server, SystemClock());

    const auto& [host, port] = line.listen;
    server.Listen(line.listen, kept);
    server.Listen({host, PORT_NEWS}, news);
    CDiscoveryPace discoveryPace;
    server.ListenForDatagrams({host, PORT_NEGO}, [&line, &discoveryPace](const ReceivedDatagram& datagram) {
        Bytes answer = AnswerDiscovery(datagram, line.listen.port);
        if (!answer.empty() && !discoveryPace.MayAnswer(datagram.source.host, SystemClock().Now())) answer.clear();
        return answer;
    });
    // Only once it can work, so that one that cannot says why in one line.
    LogLine("started with " + Counted(accounts.Current().size(), "account") + " from " + line.accounts.string());
    LogLine(Format("listening on %s:%d for phones", host.c_str(), port));
    LogLine(Format("listening on %s:%d for news", host.c_str(), PORT_NEWS));
    LogLine(Format("listening on %s:%d (UDP) for address discovery and the LAN search", host.c_str(), PORT_NEGO));
    server.Run();
    // A password that is being stored anew is kept too.
    workers.Stop();
    server.RunPosted();
    kept.Save();
    LogLine("stopped");
}

int Run(std::span<const Text> arguments) try {
    const CommandLine line = ParseCommandLine(arguments);
    switch (line.action) {
    case CommandLine::Action::Serve: Serve(line); break;
    case CommandLine::Action::AddUser: AddUser(line); break;
    case CommandLine::Action::Help: std::cout << USAGE; break;
    }
    return EXIT_SUCCESS;
} catch (const std::invalid_argument& fault) {
    std::cerr << "MirvaleGateway: " << fault.what() << " (see --help)\n";
    return EXIT_USAGE;
} catch (const std::exception& fault) {
    LogLine(fault.what());
    return EXIT_FAILURE;
}

}  // namespace
}  // namespace mirvale

int main(int argc, char** argv) {
    return mirvale::Run(std::vector<mirvale::Text>(argv + 1, argv + argc));
}

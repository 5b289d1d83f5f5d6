/*
 * Runs the MirvaleGateway program as a child process for a test. The constructor reserves a
 * loopback address, writes an empty accounts file and completes the arguments before Restart
 * starts the program and waits for its "listening on". Kill and Stop both leave m_process empty
 * and accept that it is empty already. Without arguments the object stands for a gateway started
 * elsewhere, which Restart and MoveTo refuse.
 */
#include "tests/support/TestGateway.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

#include "platform/Random.h"
#include "platform/server/PasswordHash.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/Wait.h"

namespace mirvale::test {

CTestGateway::CTestGateway(std::vector<std::string> arguments) : m_listArgument(std::move(arguments)) {
    ReserveHost();
    PutFile(AccountsPath(), "");
    // The host has to stay the last argument, since MoveTo overwrites the last one.
    m_listArgument.insert(m_listArgument.end(), {"--accounts", AccountsPath(), "--listen", m_strHost});
    Restart();
}

CTestGateway::CTestGateway(AlreadyRunning, const Running& running) : m_strHost(running.host) {
    m_accounts = running.accounts;
}

CTestGateway::~CTestGateway() {
    if (const std::string complaints = Stop(); !complaints.empty()) ADD_FAILURE() << "The gateway " << complaints;
}

void CTestGateway::AddUser(Text address, Text name, Text password) const {
    const std::string line =
        std::string(address) + '\t' + std::string(name) + '\t' + CPasswordHash(password, 1).ToText() + '\n';
    if (!AppendToFile(AccountsPath(), AsBytes(line))) throw std::runtime_error("cannot add an account");
}

void CTestGateway::Kill() {
    if (m_process) m_process->Signal(SIGKILL);
    m_process.reset();
}

std::string CTestGateway::Stop() {
    if (!m_process) return {};
    m_process->Signal(SIGTERM);
    const std::optional<int> code = m_process->ExitCode();
    std::string complaints;
    // A missing exit code differs from EXIT_SUCCESS too, so it also counts as a bad end. The
    // output is read before the reset destroys the process object.
    if (code != EXIT_SUCCESS) complaints = "did not end well:\n" + m_process->Output();
    m_process.reset();
    return complaints;
}

void CTestGateway::Restart() {
    if (m_listArgument.empty()) throw std::logic_error("a gateway that this test did not start cannot be restarted");
    Kill();
    m_process = std::make_unique<CChildProcess>(ProgramFolder() / "MirvaleGateway", m_listArgument);
    const auto isListening = [this] { return m_process->Output().find("listening on") != std::string::npos; };
    // The wait also ends when the process does, so a failed start is reported early; isListening
    // is then asked again to tell the two cases apart.
    if (!Eventually([&] { return isListening() || !m_process->IsRunning(); }) || !isListening()) {
        throw std::runtime_error("the gateway did not start: " + m_process->Output());
    }
}

void CTestGateway::MoveTo(Text host) {
    if (m_listArgument.empty()) throw std::logic_error("a gateway that this test did not start cannot be moved");
    m_listArgument.back() = m_strHost = host;
    Restart();
}

// Whoever holds a certain port of an address owns the address. That is seen by every process, lasts while the gateway
// is down, and ends with a test that crashes.
void CTestGateway::ReserveHost() {
    constexpr std::uint16_t RESERVATION_PORT = 9199;
    constexpr int ATTEMPTS = 100;
    m_reservation = CDescriptor(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        const Bytes random = RandomBytes(3);
        // Gives 1 to 254, never 0 or 255: a byte of 253 becomes 254, and 254 becomes 1.
        const auto octet = [&](std::size_t index) { return 1 + random[index] % 254; };
        m_strHost = Format("127.%d.%d.%d", octet(0), octet(1), octet(2));
        // While another socket holds this address and port, bind fails and the same socket tries
        // the next random address. After a success m_reservation stays open and keeps it.
        const sockaddr_in address{AF_INET, htons(RESERVATION_PORT), {inet_addr(m_strHost.c_str())}};
        if (bind(m_reservation.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return;
    }
    throw std::runtime_error("no loopback address is free");
}

}  // namespace mirvale::test

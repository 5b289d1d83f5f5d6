// The real gateway program, on a loopback address that no other test on this machine has, with the usual ports.
#pragma once

#include <cstdint>

#include "tests/support/ChildProcess.h"

namespace mirvale::test {

class CTestGateway {
public:
    static constexpr std::uint16_t PORT = 9000;
    static constexpr Text PASSWORD = "secret";

    // Returns when it listens; throws when it does not start. `arguments` are added to its command line.
    explicit CTestGateway(std::vector<std::string> arguments = {});
    // Stops it, and fails the test when it does not end well.
    ~CTestGateway();
    CTestGateway(const CTestGateway&) = delete;
    CTestGateway& operator=(const CTestGateway&) = delete;

    // A gateway that runs already, such as an installed one, on the usual port; it is neither started nor stopped.
    struct Running {
        std::string host;
        Path accounts;
    };
    struct AlreadyRunning {};
    CTestGateway(AlreadyRunning, const Running& running);

    // Dotted, and the same until it is moved.
    const std::string& Host() const { return m_strHost; }
    // Its line in a gateway list.
    std::string ListLine() const { return m_strHost + ',' + std::to_string(PORT); }
    const Path& AccountsPath() const { return m_accounts; }

    // Can log in at once. The password is hashed in one round, so neither this nor the login takes time.
    void AddUser(Text address, Text name, Text password = PASSWORD) const;

    // As a crash would: every connection breaks. Returns when the process is gone.
    void Kill();
    // As its administrator would. Empty when it ended well, else what it wrote: a sanitizer's report shows at the end.
    std::string Stop();
    // Kills it if it runs, and starts it again with the same address and accounts.
    void Restart();
    // Restarts it at an address of the network namespace that the calling thread is in.
    void MoveTo(Text host);

    // Only while it runs.
    CChildProcess& Process() { return *m_process; }

private:
    void ReserveHost();

    CTempFolder m_folder;
    Path m_accounts = m_folder.Get() / "accounts";
    std::vector<std::string> m_listArgument;
    std::string m_strHost;
    CDescriptor m_reservation;
    std::unique_ptr<CChildProcess> m_process;
};

}  // namespace mirvale::test

#include "tests/support/ChildProcess.h"

#include <sys/prctl.h>

#include <QProcess>

#include <csignal>
#include <cstdarg>
#include <sstream>
#include <stdexcept>

#include "tests/support/Sanitizers.h"
#include "tests/support/Wait.h"

#ifdef MIRVALE_THREAD_SANITIZER
// QProcess starts a child that shares this process's memory until it runs its program. The thread sanitizer takes that
// for a fork, and from then on treats the parent as a child that must have no threads. This leads the call past it.
extern "C" int __clone(int (*)(void*), void*, int, void*, ...);
extern "C" int clone(int (*body)(void*), void* stack, int flags, void* argument, ...) noexcept {
    va_list rest;
    va_start(rest, argument);
    int* descriptor = va_arg(rest, int*);
    va_end(rest);
    return __clone(body, stack, flags, argument, descriptor, nullptr, nullptr);
}
#endif

namespace mirvale::test {

CChildProcess::CChildProcess(const Path& program, const std::vector<std::string>& arguments,
                             const Environment& environment)
    : m_process(std::make_unique<QProcess>()) {
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : environment) variables.insert(name.c_str(), value.c_str());
    QStringList words;
    for (const std::string& argument : arguments) words << argument.c_str();

    m_process->setProcessEnvironment(variables);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process->start(program.c_str(), words);
    if (!m_process->waitForStarted()) throw std::runtime_error("cannot start " + program.string());
}

CChildProcess::~CChildProcess() {
    constexpr int GRACE_MS = 5000;
    if (!IsRunning()) return;
    m_process->terminate();
    if (m_process->waitForFinished(GRACE_MS)) return;
    m_process->kill();
    m_process->waitForFinished();
}

int CChildProcess::Pid() const {
    return static_cast<int>(m_process->processId());
}

bool CChildProcess::IsRunning() {
    m_process->waitForFinished(0);
    return m_process->state() != QProcess::NotRunning;
}

void CChildProcess::Signal(int signal) {
    if (IsRunning()) kill(Pid(), signal);
}

void CChildProcess::SendInput(std::string_view input) {
    m_process->write(input.data(), std::ssize(input));
    m_process->closeWriteChannel();
}

const std::string& CChildProcess::Output() {
    m_process->waitForReadyRead(0);
    return m_strOutput += m_process->readAll().toStdString();
}

std::optional<int> CChildProcess::ExitCode() {
    if (!Eventually([this] { return !IsRunning(); }) || m_process->exitStatus() != QProcess::NormalExit) {
        return std::nullopt;
    }
    return m_process->exitCode();
}

int StartedProcess(std::string_view name) {
    // An earlier one may still be on its way out, so the one that started last is taken.
    int newest = 0;
    unsigned long long newestStart = 0;
    const auto found = [&] {
        for (const Path& thread : std::filesystem::directory_iterator("/proc/self/task")) {
            std::istringstream children(FileContent(thread / "children"));
            for (int pid = 0; children >> pid;) {
                if (FileContent(Format("/proc/%d/comm", pid)) != std::string(name) + '\n') continue;
                // The fields after the name, from the state on; the start time is the twentieth.
                const std::string stat = FileContent(Format("/proc/%d/stat", pid));
                std::istringstream fields(stat.substr(stat.rfind(')') + 1));
                char state = 0;
                std::string skipped;
                fields >> state;
                for (int field = 0; field < 18; ++field) fields >> skipped;
                unsigned long long started = 0;
                if (fields >> started && state != 'Z' && started >= newestStart) {
                    newest = pid;
                    newestStart = started;
                }
            }
        }
        return newest != 0;
    };
    if (!Eventually(found)) throw std::runtime_error("no process " + std::string(name));
    return newest;
}

}  // namespace mirvale::test

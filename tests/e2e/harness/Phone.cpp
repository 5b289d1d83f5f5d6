/*
 * Runs the phone program as a child process and works it through its windows, sound devices, files
 * and a socket. The constructor prepares the profile, the devices and the environment; Launch()
 * uses whatever folder, command and variables are set at that moment, so changes reach only later
 * starts. A process stays in the list until Kill() or Stop() removes it, and until then Output()
 * includes it. Most questions poll through Await() or the window, so a state that takes a while to
 * come is not missed.
 */
#include "tests/e2e/harness/Phone.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <csignal>
#include <stdexcept>

#include "tests/e2e/harness/Await.h"
#include "tests/e2e/harness/Wall.h"
#include "tests/support/ProgramFolder.h"

namespace mirvale::test {
namespace {

// The user's name keeps devices apart on the sound server that the phones share: "taro bell",
// "hanako bell". The profile has to be given exactly the same names.
std::string DeviceName(const Person& person, Text device) {
    return std::string(person.user) + ' ' + std::string(device);
}

// A sanitizer ends a program with 1, unless it is told otherwise; that is also the code of a start too many.
void SetSanitizerExitCode(Environment& variables) {
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"}) {
        // Added at the end, so options that are already set stay and this exit code overrides an
        // earlier one. Stop() can then tell 66 from an ordinary failure.
        variables[name] = qgetenv(name).toStdString() + ":exitcode=66";
    }
}

}  // namespace

CPhone::CPhone(const Person& person, const Path& home, const CTestGateway& gateway, CTestSoundServer& sound,
               const DesktopOptions& options)
    : m_person(person),
      m_profile(home, person, gateway),
      m_desktop(options),
      m_loudspeaker(sound.AddLoudspeaker(DeviceName(person, "loudspeaker"))),
      m_bell(sound.AddLoudspeaker(DeviceName(person, "bell"))),
      m_microphone(sound.AddMicrophone(DeviceName(person, "microphone"))),
      m_programFolder(ProgramFolder()),
      m_variables(m_desktop.Variables()) {
    // merge() leaves existing keys alone, so the desktop's variables win over those of the home;
    // the assignments below override both.
    m_variables.merge(HomeEnvironment(home));
    m_variables["MIRVALE_VIRTUAL_CAMERA"] = person.Camera();
    SetSanitizerExitCode(m_variables);
    m_profile.Set("PLAY_DEVICE", DeviceName(person, "loudspeaker"));
    m_profile.Set("OUTSIDE_DEVICE", DeviceName(person, "bell"));
    m_profile.Set("REC_DEVICE", DeviceName(person, "microphone"));
    m_profile.Set("CAP_DEVICE", "Virtual Camera");
    m_microphone.Hum(person.hertz);
}

Path CPhone::CopyProgramFolder() {
    m_programFolder = m_profile.Home() / "Mirvale";
    // Without an option to overwrite, this throws if the files are already there, so copy only
    // once for each profile.
    std::filesystem::copy(ProgramFolder(), m_programFolder, std::filesystem::copy_options::recursive);
    return m_programFolder;
}

CChildProcess& CPhone::Launch(const std::vector<std::string>& arguments) {
    // A command set by SetCommand() takes precedence over the program folder.
    const Path program = m_command.empty() ? m_programFolder / "Mirvale2Vesperin" : m_command;
    // A list, so that the returned reference stays valid when further processes are launched.
    return m_listProcess.emplace_back(program, arguments, m_variables);
}

void CPhone::Start() {
    Launch();
    if (!GoesOnline()) throw std::runtime_error(std::string(m_person.user) + " did not go online");
}

std::string CPhone::Output() {
    std::string output;
    for (CChildProcess& process : m_listProcess) output += process.Output();
    return output;
}

void CPhone::Kill() {
    Process().Signal(SIGKILL);
    // Taken off the list so that Stop() does not report the kill as a crash. Its output goes with
    // it.
    m_listProcess.pop_back();
}

std::string CPhone::Stop() {
    std::string complaints;
    for (CChildProcess& process : m_listProcess) {
        process.Signal(SIGTERM);
        const std::optional<int> code = process.ExitCode();
        // EXIT_FAILURE is accepted because a second instance ends that way. No code at all, or
        // another one such as 66, adds the output to the complaints.
        if (!code || (*code != EXIT_SUCCESS && *code != EXIT_FAILURE))
            complaints += "did not end well:\n" + process.Output();
    }
    // Output() has nothing to give after this, and the phone can be started afresh.
    m_listProcess.clear();
    return complaints;
}

// With a CLIENT_NAME of 山田太郎 the main window is "Mirvale - 山田太郎(オンライン)"; an empty state gives the
// title of the in-call window.
std::string CPhone::Caption(Text state) const {
    return "Mirvale - " + m_profile.Get("CLIENT_NAME") + std::string(state);
}

// The title changes with the connection, so any of the three is accepted.
CWindow CPhone::Main() const {
    return {m_desktop, {Caption("(オンライン)"), Caption("(オフライン)"), "Mirvale"}};
}

void CPhone::Dial(const CPhone& other) const {
    // Checked first, so that a failure names the person who is missing rather than a button that
    // did not work.
    if (!ListsAsOnline(other)) throw std::runtime_error(std::string(other.Who().user) + " is not listed as online");
    Main().Click(other.Who().name);
    Main().Click("通話");
}

void CPhone::Call(const CPhone& other) const {
    Dial(other);
    other.Answer();
    Require("the in-call windows", [&] { return Talk().IsShown() && other.Talk().IsShown(); });
}

void CPhone::ChooseFile(const Path& file) const {
    // One of the two titles is for opening and the other for saving; the same steps serve both.
    const CWindow dialog(m_desktop, {"開く", "名前を付けて保存"});
    dialog.Fill(0, file.native());
    dialog.Press("Return");
}

void CPhone::Dismiss(Text part) const {
    Require("the message " + std::string(part), [&] { return Message().IsShowing(part); });
    Message().Click("閉じる");
    Require("the message to close", [&] { return !Message().IsShown(); });
}

void CPhone::SendToRemoteSocket(Text datagram) const {
    const CDescriptor sender(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    // The initialiser fills the path with zeros and the copy leaves the last byte alone, so the
    // path always ends in a null; one that is too long is cut.
    sockaddr_un address{.sun_family = AF_UNIX};
    (m_profile.RuntimeFolder() / "remote-key").native().copy(address.sun_path, sizeof address.sun_path - 1);
    // Fails when no program has bound a socket at that path, for instance because the phone is not
    // running.
    if (sendto(sender.Get(), datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&address),
               sizeof address) < 0) {
        throw std::runtime_error("nobody takes remote keys");
    }
}

void CPhone::ChooseFromTrayMenu(char accessKey) const {
    m_desktop.ChooseFromMenu(m_desktop.TrayIcon().center(), accessKey);
}

bool CPhone::ListsAsOnline(const CPhone& other, bool online) const {
    // Name and state must be found in the same entry; another person who is online does not count.
    return Main().Has([&](const Control& entry) {
        return entry.name == other.Who().name && entry.description == (online ? "オンライン" : "オフライン");
    });
}

bool CPhone::Hears(const CPhone& other) {
    // Drops what was recorded before, so that a tone from earlier in the call cannot pass for one
    // heard now.
    m_loudspeaker.Forget();
    return m_loudspeaker.Hears(other.Who().hertz);
}

bool CPhone::HearsNothing() {
    m_loudspeaker.Forget();
    return m_loudspeaker.FallsSilent(500ms);
}

bool CPhone::Rings() {
    m_bell.Forget();
    return Await([this] { return m_bell.FirstSoundTime().has_value(); });
}

bool CPhone::Sees(const CPhone& other) const {
    // Lives across all the looks, because motion shows only between one screenshot and another.
    CSight sight(other.Who().colour);
    return Await([&] {
        sight.Look(Talk().Screenshot());
        return sight.HasSeenMotion();
    });
}

bool CPhone::LosesSightOf(const CPhone& other) const {
    return Await([&] { return !CWall(Talk().Screenshot(), other.Who().colour).IsVisible(); });
}

bool CPhone::ReturnsToIdle() const {
    // The main window is asked only once the in-call window has gone.
    return Talk().Vanishes() && Main().Offers("設定");
}

bool CPhone::Logs(Text part) const {
    return Await([&] { return m_profile.Log().find(part) != std::string::npos; });
}

bool CPhone::Reports(CallState state) const {
    const Path request = m_profile.DataFolder() / "STSREQ";
    const Path answer = m_profile.DataFolder() / "STSANS";
    // An answer left by an earlier question must not pass for this one.
    RemoveFile(answer);
    return Await([&] {
        if (FileContent(answer) == std::to_string(state)) return true;
        // Asks again whenever the request file has gone and the answer does not fit yet, so a
        // state that is reached later is still noticed.
        if (!exists(request)) PutFile(request, "");
        return false;
    });
}

}  // namespace mirvale::test

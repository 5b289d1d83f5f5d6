/*
 * Sets up a site of phones, works Taro's by mouse and remote control, and measures its time,
 * memory and CPU load. The constructor writes the accounts, StartPhones comes next, and then Call,
 * Invite and HangUp, which rely on the state that the step before has left. Waits either poll a
 * condition or let a fixed time pass, and both keep this process's Qt events running. A wait that
 * fails throws, and the destructor then saves the evidence.
 */
#include "bench/system/Stage.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <set>
#include <thread>

#include "Mirvale2Vesperin/mainwindow/screen/MenuLayout.h"
#include "bench/system/Usage.h"
#include "platform/server/PasswordHash.h"
#include "tests/e2e/harness/Await.h"
#include "tests/support/ProgramFolder.h"

namespace mirvale::bench {
namespace {

using namespace test;

// The index is the phone's number, with Taro at 0. The order must match the entries of Taro's
// phone book, as Choose finds a phone by its place there. A stage can have at most as many phones
// as there are people here.
constexpr Person PEOPLE[] = {TARO, HANAKO, JIRO, KEIKO, SABURO};
constexpr Millis SETTLING_TIME = 3s;

void Check(bool holds, const std::string& what) {
    if (!holds) throw std::runtime_error("waited in vain for " + what);
}

}  // namespace

double CStopwatch::Milliseconds() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
}

double CStopwatch::Until(const std::string& what, const std::function<bool()>& done) const {
    constexpr double LIMIT_MS = 45'000;
    while (!done()) {
        // The limit counts from the stopwatch's construction, so successive waits on one watch
        // share the 45 seconds. The condition is tried first and may hold at once.
        Check(Milliseconds() < LIMIT_MS, what);
        // The desktop's services on the session bus are this process's to answer.
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(1ms);
    }
    return Milliseconds();
}

void Pass(Millis time) {
    QEventLoop loop;
    // The timer can fire only inside exec, so even a very short time cannot quit the loop before
    // it runs.
    QTimer::singleShot(time, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool IsPainted(const CDesktop& desktop, Text title) {
    const std::optional<ScreenWindow> window = CWindow(desktop, {std::string(title)}).Find();
    if (!window || window->minimised) return false;
    const QRect& place = window->place;
    const QImage row = desktop.Screen().Screenshot({place.left(), place.center().y(), place.width(), 1});
    // Each pixel is compared with the leftmost, so a row of one colour, or one without width,
    // counts as not painted.
    for (int x = 1; x < row.width(); ++x) {
        if (row.pixel(x, 0) != row.pixel(0, 0)) return true;
    }
    return false;
}

CStage::CStage(std::size_t phones) {
    std::string accounts;
    for (const Person& person : std::span(PEOPLE).first(phones)) {
        m_site.AddPhone(person, {.screenReader = false});
        accounts += person.Address() + '\t' + std::string(person.name) + '\t' +
                    CPasswordHash(CTestGateway::PASSWORD).ToText() + '\n';
    }
    PutFile(Gateway().AccountsPath(), accounts);
}

CStage::~CStage() {
    // The count is above zero only while an exception unwinds the stage, and m_site is still alive
    // in this body.
    if (std::uncaught_exceptions() > 0) m_site.SaveEvidence(ProgramFolder().parent_path() / "bench-evidence");
}

void CStage::StartPhones() {
    m_site.StartPhones();
    Pass(SETTLING_TIME);
}

void CStage::Choose(std::size_t number) {
    // The book's places count from 0 and leave Taro out: phone 1 is at place 0.
    Taro().Main().Click(menu_layout::OwnEntryPlace(static_cast<int>(number) - 1).center());
}

void CStage::Press(MenuButton button) {
    using namespace menu_layout;
    // The button must be among FIXED_BUTTONS, as the entry found is used directly.
    Taro().Main().Click(std::ranges::find(FIXED_BUTTONS, button, &FixedButton::id)->place.center());
}

void CStage::Call(std::size_t number) {
    Choose(number);
    Press(IDC_MENU_TALK);
    LetAnswer(Phone(number));
}

// Needs a running call, and newcomers in rising order, because phones 1 to number - 1 are taken to
// be members already: Invite(3) confirms on phones 1 and 2.
void CStage::Invite(std::size_t number) {
    Taro().PressRemoteKey(REMOTE_KEY_MENU);
    // The talk window has to be gone before the clicks in the main window.
    Check(Taro().Talk().Vanishes(), "the phone book");
    Choose(number);
    Press(IDC_MENU_TALK);
    Taro().Window("確認").Press("Return");
    LetAnswer(Phone(number));
    // The others did not invite the newcomer, and are asked whether to let it in.
    for (std::size_t member = 1; member < number; ++member) Phone(member).Window("確認").Press("Return");
}

void CStage::HangUp(std::size_t number) {
    Taro().PressRemoteKey(REMOTE_KEY_END);
    Check(Taro().Talk().Vanishes() && Phone(number).Talk().Vanishes(), "the end of the call");
    Pass(SETTLING_TIME);
}

void CStage::LetAnswer(CPhone& other) {
    Check(other.CallPopup().Appears(), "the call to come in");
    other.PressRemoteKey(REMOTE_KEY_TALK);
    Check(Taro().Hears(other) && other.Hears(Taro()), "sound");
    Check(Taro().Sees(other) && other.Sees(Taro()), "pictures");
}

double CStage::Megabytes(int pid) {
    // Taro's were the first of their names to be started.
    std::set<std::string> wanted{"Xvfb", "dbus-daemon", "openbox", "pulseaudio", "trayer"};
    std::vector<int> desktop = ChildrenOf(getpid());
    // Each name is struck off at its first match, so a second Xvfb erases nothing from the set and
    // drops out of the list.
    std::erase_if(desktop, [&](int child) { return wanted.erase(ProcessName(child)) == 0; });
    return MegabytesAmong(pid, desktop);
}

double CStage::TarosCpuLoad(Millis period) {
    const int pid = Taro().Process().Pid();
    const auto before = CpuTime(pid);
    const CStopwatch watch;
    Pass(period);
    // Divides by the time that really passed, since Pass can overrun: 400 ms of CPU time in 20,000
    // ms gives 2 %.
    return 100 * std::chrono::duration<double, std::milli>(CpuTime(pid) - before).count() / watch.Milliseconds();
}

}  // namespace mirvale::bench

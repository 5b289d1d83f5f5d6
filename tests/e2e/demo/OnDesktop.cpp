/*
 * Runs two phones as child processes on the display of the user and returns once both have ended
 * or an end signal comes. The constructor settles sound and cameras, writes a profile for each
 * person and starts the phones. Run then enters Qt's event loop, so a QCoreApplication must exist
 * by then; a timer in that loop moves new windows apart and notices when no phone is left.
 */
#include <QCoreApplication>

#include <iostream>
#include <set>

#include "MirvaleCommon/devices/DeviceNames.h"
#include "platform/Folders.h"
#include "platform/camera/Camera.h"
#include "platform/desktop/EndSignals.h"
#include "tests/e2e/demo/Demo.h"
#include "tests/e2e/harness/UserProfile.h"
#include "tests/e2e/harness/XScreen.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestSoundServer.h"

namespace mirvale::test {
namespace {

using Names = std::vector<std::string>;

// The order counts: the first person gets the first camera and the left side of the screen.
constexpr Person PEOPLE[] = {TARO, HANAKO};
constexpr Millis LOOK_PERIOD = 200ms;

Names SoundDevices(SoundDirection direction) {
    Names names;
    for (const T_SOUND_DEVICE& device : CSoundServer().ListDevices(direction).value) names.push_back(device.name);
    return NumberRepeats(names);
}

Names Cameras() {
    Names names;
    for (const CCamera& camera : CCameraList().Cameras()) names.push_back(camera.Name());
    return NumberRepeats(names);
}

// What the user has chosen in an earlier run stays, as long as it is there.
void ChooseDevice(const CUserProfile& profile, Text key, const Names& present) {
    // Otherwise the first device present is taken: with "A" stored and B and C present, B is
    // written, and with none present an empty name.
    if (!FindDeviceName(present, profile.Get(key))) profile.Set(key, present.empty() ? "" : present.front());
}

// The user's home, display and session stay as they are. What is usually found in the runtime folder is named outright.
Environment ProfileVariables(const CUserProfile& profile, const Person& person) {
    Environment variables = HomeEnvironment(profile.Home());
    // Drops HOME and the like from the profile's set and keeps only the XDG_ folders, which
    // separate the two phones.
    std::erase_if(variables, [](const auto& variable) { return !variable.first.starts_with("XDG_"); });
    variables.erase("XDG_CACHE_HOME");
    // Sound clients look in XDG_RUNTIME_DIR by default, which may now belong to the profile. These
    // two variables lead them back to the real folder.
    const Path runtime = MakerRuntimeFolder().parent_path();
    variables["PULSE_RUNTIME_PATH"] = runtime / "pulse";
    variables["PIPEWIRE_RUNTIME_DIR"] = runtime;
    variables["MIRVALE_VIRTUAL_CAMERA"] = person.Camera();
    return variables;
}

class CDesktopDemo {
public:
    explicit CDesktopDemo(const Path& folder) : m_screen(qgetenv("DISPLAY").toStdString()) {
        // Must be settled before Start, which lists the devices again and writes their names into
        // the profiles. Only the lack of a loudspeaker brings in the virtual server.
        if (SoundDevices(SoundDirection::Output).empty()) {
            std::cout << "There is no loudspeaker, so the sound goes to a virtual one.\n";
            m_virtualSound.emplace().AddLoudspeaker("Virtual Loudspeaker");
            m_virtualSound->AddMicrophone("Virtual Microphone").Hum(TARO.hertz);
        } else {
            std::cout << "Both phones share your microphone and loudspeaker: use headphones, or they will howl.\n";
        }
        // A camera serves one program at a time.
        Names cameras = Cameras();
        // Cuts or pads to one name per person: a single camera X gives X and "Virtual Camera", and
        // a third camera is left out.
        cameras.resize(std::size(PEOPLE), "Virtual Camera");
        for (std::size_t index = 0; index < std::size(PEOPLE); ++index) Start(folder, PEOPLE[index], cameras[index]);
    }

    int Run() {
        std::cout << "Choose the other's name in one phone and press 通話. Ctrl+C ends both.\n";
        // Has to live as long as the event loop runs. Leaving the loop makes exec return 0.
        const CEndSignals signals([] { QCoreApplication::exit(); });
        CTimer look(SystemClock(), [this] {
            MoveNewWindowsApart();
            // One phone may end while the other goes on; only when neither runs does the loop
            // stop.
            if (std::ranges::none_of(m_listPhone, &CChildProcess::IsRunning)) QCoreApplication::exit();
        });
        look.Start(LOOK_PERIOD);
        return QCoreApplication::exec();
    }

private:
    void Start(const Path& folder, const Person& person, const std::string& camera) {
        const CUserProfile profile(folder / person.user, person, m_gateway);
        for (const Person& other : PEOPLE) {
            if (other.user != person.user) profile.AddToBook(other);
        }
        const Names loudspeakers = SoundDevices(SoundDirection::Output);
        ChooseDevice(profile, "PLAY_DEVICE", loudspeakers);
        ChooseDevice(profile, "OUTSIDE_DEVICE", loudspeakers);
        ChooseDevice(profile, "REC_DEVICE", SoundDevices(SoundDirection::Input));
        // Set on each run, unlike the sound devices, because a choice kept from earlier could give
        // both phones the same camera.
        profile.Set("CAP_DEVICE", camera);
        m_listPhone.emplace_back(ProgramFolder() / "Mirvale2Vesperin", Names(), ProfileVariables(profile, person));
    }

    // Each phone centres its windows, which would put one exactly on the other. Once moved, they are the user's.
    void MoveNewWindowsApart() {
        constexpr int MARGIN = 24;
        constexpr int WIDTH_WITH_BANNER = 930;
        for (const ScreenWindow& window : m_screen.Windows()) {
            const bool first = window.pid == m_listPhone.front().Pid();
            // With two phones, front and back cover both. Windows of other programs and the
            // phones' other windows stay where they are.
            if (!(first || window.pid == m_listPhone.back().Pid()) || !window.title.starts_with("Mirvale - ")) continue;
            // For an id that was seen before, insert reports false, and the window is left alone.
            if (!m_setMoved.insert(window.id).second) continue;
            // On a screen 1920 wide the second phone goes to 1920 - 930 - 24 = 966. At 960 that
            // would be 6, so the lower limit of 48 applies and the windows overlap, but not
            // exactly.
            const int right = std::max(m_screen.Area().width() - WIDTH_WITH_BANNER - MARGIN, 2 * MARGIN);
            m_screen.Move(window.id, {first ? MARGIN : right, window.frame.y()});
        }
    }

    CXScreen m_screen;
    CTestGateway m_gateway;
    std::optional<CTestSoundServer> m_virtualSound;
    // Declared after the gateway and the virtual sound server, so the phones are destroyed before
    // what they use.
    std::list<CChildProcess> m_listPhone;
    std::set<WindowId> m_setMoved;
};

}  // namespace

int RunOnDesktop(const Path& folder) {
    return CDesktopDemo(folder).Run();
}

}  // namespace mirvale::test

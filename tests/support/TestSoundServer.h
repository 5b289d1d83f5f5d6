// A PulseAudio of the test's own, with microphones that the test speaks into and loudspeakers that it listens to.
// While it lives, PULSE_SERVER leads this process and those that it starts to this server.
//
//     CTestSoundServer sound;
//     sound.AddMicrophone("Taro's microphone").Hum(600);
//     CTestLoudspeaker& loudspeaker = sound.AddLoudspeaker("Hanako's loudspeaker");
//     ...
//     EXPECT_TRUE(loudspeaker.Hears(600));
#pragma once

#include <list>
#include <map>
#include <mutex>
#include <optional>

#include "platform/sound/SoundServer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Tones.h"

namespace mirvale::test {

// Keeps all that is played on one output.
class CTestLoudspeaker {
public:
    CTestLoudspeaker(CSoundServer& server, const std::string& sink);

    Samples Heard() const;
    void Forget();
    // Runs the event loop until the tone has been heard for `length` in all, since the last Forget.
    [[nodiscard]] bool Hears(int hertz, Millis length = 300ms) const;
    // Runs the event loop until the newest `length` of what was heard, since the last Forget, is silence.
    [[nodiscard]] bool FallsSilent(Millis length = 300ms) const;
    // When, by the system's clock, the silence first ended since the last Forget.
    std::optional<Millis> FirstSoundTime() const;
    // Listens again, to a device that has come back.
    void Reopen();

private:
    void Keep(ByteView sound);

    CSoundServer& m_server;
    std::string m_strSink;
    mutable std::mutex m_mutex;
    Samples m_heard;
    std::optional<Millis> m_firstSoundTime;
    std::unique_ptr<CCaptureStream> m_pStream;
};

// Silent until it is told otherwise. Each call ends what the one before it began.
class CTestMicrophone {
public:
    CTestMicrophone(CSoundServer& server, std::string sink) : m_server(server), m_strSink(std::move(sink)) {}

    void Play(const Samples& sound, bool loop = false);
    void Hum(int hertz) { Play(MakeTone(hertz, 1s), true); }
    void Silence() { m_pStream.reset(); }
    // Whether any program is recording from it.
    bool IsInUse() const;

    // Waits for silence, makes a short sound and tells how much later it came out of the loudspeaker.
    std::optional<Millis> MeasureDelayTo(CTestLoudspeaker& loudspeaker);

private:
    CSoundServer& m_server;
    std::string m_strSink;
    std::unique_ptr<CPlaybackStream> m_pStream;
};

class CTestSoundServer {
public:
    // Set to "pipewire", this variable has the tests run PipeWire's PulseAudio server, with WirePlumber and a session
    // bus of their own, in place of PulseAudio.
    static constexpr const char* KIND_VARIABLE = "MIRVALE_TEST_SOUND_SERVER";
    static bool IsPipeWire();

    // Everything here throws when the server does not do as it is asked.
    CTestSoundServer();
    ~CTestSoundServer();

    // The name is what the device lists show. The first loudspeaker is the default output.
    CTestLoudspeaker& AddLoudspeaker(const std::string& name);
    // A microphone is fed through an output, which the lists show too, as "Feed of <name>".
    CTestMicrophone& AddMicrophone(const std::string& name);
    // The server's default output or input from now on, in place of the first.
    void MakeDefault(const std::string& name);
    // Removes every device of that name.
    void Unplug(const std::string& name);
    // Brings them back as they were, under the same names on the server.
    void Replug(const std::string& name);

    // What comes out of the loudspeaker reaches the microphone too, as in a room without a headset.
    void Couple(const std::string& loudspeaker, const std::string& microphone);
    // As a desktop's filter heuristics do for a phone's streams on these devices, once both are open: loads the
    // server's echo canceller over them and moves the streams whose role is phone onto it. Streams without that role
    // stay where they are.
    void CancelEchoOfPhones(const std::string& loudspeaker, const std::string& microphone);

    // The properties of each program's stream to an output, or from an input, and its number as "#". The test's own
    // streams, which play into the microphones and listen to the loudspeakers, have no media.role.
    std::vector<std::map<std::string, std::string>> Streams(SoundDirection direction) const;

    // SIGKILL for a server that crashes, SIGSTOP for one that hangs.
    void Signal(int signal) { m_pProcess->Signal(signal); }
    // A new server at the same address, without devices. The old microphones and loudspeakers are gone.
    void Restart();

private:
    Path Socket() const;
    // Returns the server's name for it.
    std::string AddSink(const std::string& name, const std::string& description);
    void LoadModule(const std::string& name, const std::string& module, const std::string& arguments);
    void Stop();

    struct T_MODULE {
        std::string module;
        std::string arguments;
        std::string number;  // the server's, while it is loaded
    };

    CTempFolder m_folder;
    std::list<CChildProcess> m_listHelper;  // in the order of their start
    std::unique_ptr<CChildProcess> m_pProcess;
    CSoundServer m_server;
    std::multimap<std::string, T_MODULE> m_mapModules;
    std::multimap<std::string, T_MODULE> m_mapUnplugged;
    std::map<std::string, CTestLoudspeaker*> m_mapLoudspeaker;
    std::map<std::string, std::string> m_mapSink;
    int m_nSinks = 0;
    std::list<CTestLoudspeaker> m_listLoudspeaker;
    std::list<CTestMicrophone> m_listMicrophone;
};

}  // namespace mirvale::test

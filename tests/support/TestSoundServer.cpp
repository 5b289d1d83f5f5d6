/*
 * Runs a sound server of the test's own, PulseAudio or PipeWire, with virtual loudspeakers and
 * microphones. Each device rests on a null sink: a loudspeaker is heard by recording the sink's
 * monitor, and a microphone speaks when a clip is played into a sink whose monitor is offered as a
 * source. Devices are made and changed through pactl, while sound goes through m_server. Recorded
 * sound reaches Keep in a callback, and the waiting methods poll it under m_mutex. The maps
 * remember each device's modules, so that it can be unplugged and plugged in again.
 */
#include "tests/support/TestSoundServer.h"

#include "tests/support/Sanitizers.h"
#ifdef MIRVALE_THREAD_SANITIZER
#include <sanitizer/common_interface_defs.h>
#endif

#include <QProcess>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include "tests/support/Wait.h"

namespace mirvale::test {
namespace {

// With one channel a sample is one moment, so samples turn into time by SAMPLE_RATE alone.
constexpr T_SOUND_FORMAT FORMAT{.nChannels = 1, .nSamplesPerSec = SAMPLE_RATE, .wBitsPerSample = 16};
// The loudest sample that still passes for silence, both for the time of the first sound and for
// FallsSilent.
constexpr int SILENCE_LEVEL = 300;

void Require(SoundError error) {
    if (error != SOUND_OK) throw std::runtime_error("test sound server: " + SoundErrorText(error).value_or(""));
}

template <class Stream>
Stream Require(SoundResult<Stream> stream) {
    // The error is checked first, so the value is moved out only from a result that succeeded.
    Require(stream.error);
    return std::move(stream.value);
}

// Runs no event loop, so that a test's own messages stay where they are. Nothing when the tool fails.
std::optional<QString> Ask(const QString& tool, const QStringList& arguments, const Environment& environment,
                           std::string* errors = nullptr) {
    QProcess process;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    // These are laid over the process's own variables. Pactl gives none, so it works with the
    // PULSE_SERVER that the constructor of CTestSoundServer sets.
    for (const auto& [name, value] : environment)
        variables.insert(QString::fromStdString(name), QString::fromStdString(value));
    process.setProcessEnvironment(variables);
    process.start(tool, arguments);
    // waitForFinished is also false when the tool could not start, or still runs after Qt's
    // default of 30 s.
    if (!process.waitForFinished() || process.exitCode() != 0) {
        if (errors) *errors = process.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return process.readAllStandardOutput().trimmed();
}

// Unlike Ask, this throws when the tool fails, with what it wrote to its error output.
QString Pactl(const QStringList& arguments) {
    std::string errors;
    std::optional<QString> output = Ask("pactl", arguments, {}, &errors);
    if (!output) throw std::runtime_error("pactl: " + errors);
    return *output;
}

// PipeWire's session manager gives up at once when PipeWire does not answer yet, and its PulseAudio server answers
// before the session manager has made the store of defaults: until then it refuses to set a default device with "Not
// supported".
bool PipeWireHas(const Environment& environment, const QString& metadata) {
    // A failing pw-cli counts as "not there yet", so this can be polled while PipeWire is still
    // starting.
    const std::optional<QString> list = Ask("pw-cli", {"ls", "Metadata"}, environment);
    return list && list->contains("metadata.name = \"" + metadata + "\"");
}

// The value stands between apostrophes, so its own are escaped.
std::string DescriptionProperty(const std::string& description) {
    // The apostrophes enclose the whole property for the module's arguments, the quotation marks
    // only its value. Tom's becomes 'device.description="Tom\'s"'.
    std::string property = "'device.description=\"";
    for (const char letter : description) {
        if (letter == '\'') property += '\\';
        property += letter;
    }
    return property + "\"'";
}

}  // namespace

CTestLoudspeaker::CTestLoudspeaker(CSoundServer& server, const std::string& sink) : m_server(server), m_strSink(sink) {
    Reopen();
}

void CTestLoudspeaker::Reopen() {
    // The old stream goes before the new one opens, so two captures never add to m_heard at once.
    // What was heard before stays.
    m_pStream.reset();
    m_pStream = Require(m_server.OpenCapture(m_strSink + ".monitor", FORMAT, SoundRole::None,
                                             {.onSound = [this](ByteView sound) { Keep(sound); }}));
    Require(m_pStream->Resume());
}

void CTestLoudspeaker::Keep(ByteView sound) {
    const Samples samples = ToSamples(sound);
    const std::scoped_lock lock(m_mutex);
    m_heard.insert(m_heard.end(), samples.begin(), samples.end());
    const auto first = std::ranges::find_if(samples, [](int sample) { return std::abs(sample) > SILENCE_LEVEL; });
    // Only the first loud sample since the last Forget sets the time; later ones leave it alone.
    if (!m_firstSoundTime && first != samples.end()) {
        // The block's arrival counts as the time of its first sample. A loud sample that stands
        // SAMPLE_RATE / 10 samples into the block is therefore dated 100 ms later.
        m_firstSoundTime = SystemClock().Now() + Millis((first - samples.begin()) * 1000 / SAMPLE_RATE);
    }
}

Samples CTestLoudspeaker::Heard() const {
    const std::scoped_lock lock(m_mutex);
    return m_heard;
}

// Clears the sound and its first time together, so that the next loud sample is dated anew.
void CTestLoudspeaker::Forget() {
    const std::scoped_lock lock(m_mutex);
    m_heard.clear();
    m_firstSoundTime.reset();
}

std::optional<Millis> CTestLoudspeaker::FirstSoundTime() const {
    const std::scoped_lock lock(m_mutex);
    return m_firstSoundTime;
}

bool CTestLoudspeaker::Hears(int hertz, Millis length) const {
    // Fifty steps to the second, so each is 20 ms long.
    constexpr std::size_t STEP = SAMPLE_RATE / 50;
    std::size_t examined = 0;
    Millis time{};
    return Eventually([&] {
        const std::scoped_lock lock(m_mutex);
        // `examined` and `time` outlive each poll, so no step is counted twice, and a remainder
        // shorter than a step waits for more sound. The count begins with the oldest sound kept,
        // so a tone from before the call counts, and its pieces need not be adjacent. As
        // `examined` is an index into m_heard, nothing may call Forget during the wait.
        for (; examined + STEP <= m_heard.size(); examined += STEP) time += ToneTime({&m_heard[examined], STEP}, hertz);
        return time >= length;
    });
}

bool CTestLoudspeaker::FallsSilent(Millis length) const {
    // For 500 ms this is half of SAMPLE_RATE.
    const std::size_t count = length.count() * SAMPLE_RATE / 1000;
    return Eventually([&] {
        const std::scoped_lock lock(m_mutex);
        // Too little sound is not silence. The size is checked first because last(count) needs at
        // least that many samples.
        return m_heard.size() >= count && Peak(std::span(m_heard).last(count)) <= SILENCE_LEVEL;
    });
}

// The clip goes into the microphone's feed, and whoever records from the source made on that feed
// hears it. With `loop` it is repeated.
void CTestMicrophone::Play(const Samples& sound, bool loop) {
    Silence();
    m_pStream = Require(m_server.OpenPlayback(m_strSink, FORMAT, SoundRole::None));
    Require(m_pStream->PlayClip(ToBytes(sound), loop));
    Require(m_pStream->Resume());
}

bool CTestMicrophone::IsInUse() const {
    // The first column of a source's line is its number, which is the second of each line of those who record from it.
    QString number;
    for (const QString& line : Pactl({"list", "short", "sources"}).split('\n')) {
        // From a line that starts with "7", a tab and "sink2_source", the number is 7. A recording
        // stream with 7 in its second column then uses this microphone.
        if (line.section('\t', 1, 1).toStdString() == m_strSink + "_source") number = line.section('\t', 0, 0);
    }
    return std::ranges::any_of(Pactl({"list", "short", "source-outputs"}).split('\n', Qt::SkipEmptyParts),
                               [&](const QString& line) { return line.section('\t', 1, 1) == number; });
}

std::optional<Millis> CTestMicrophone::MeasureDelayTo(CTestLoudspeaker& loudspeaker) {
    Silence();
    // Records the microphone's own feed in the same way as the loudspeaker is recorded. The result
    // is the difference of the two first sounds, so a delay that both recordings share drops out.
    CTestLoudspeaker spoken(m_server, m_strSink);
    loudspeaker.Forget();
    // Sound still under way from an earlier clip would pass for the tone, so half a second of
    // silence has to come first.
    if (!loudspeaker.FallsSilent(500ms)) return std::nullopt;
    // Again for both, since the wait for silence may have recorded a first sound that is not the
    // tone.
    spoken.Forget();
    loudspeaker.Forget();
    Play(MakeTone(1000, 200ms));
    if (!Eventually([&] { return spoken.FirstSoundTime() && loudspeaker.FirstSoundTime(); })) return std::nullopt;
    // A tone dated 2000 ms in the feed and 2140 ms at the loudspeaker gives 140 ms.
    return *loudspeaker.FirstSoundTime() - *spoken.FirstSoundTime();
}

CTestSoundServer::CTestSoundServer() {
#ifdef MIRVALE_THREAD_SANITIZER
    // The sanitizer takes seconds to read the symbols for its first suppression. Later, that would pass for a hung
    // server.
    char ignored[8];
    __sanitizer_symbolize_pc(__builtin_return_address(0), "%f", ignored, sizeof ignored);
#endif
    // Set before Restart, because pactl inherits it. Once is enough: the folder, and so the
    // socket's path, stays the same for every restart.
    setenv("PULSE_SERVER", ("unix:" + Socket().string()).c_str(), 1);
    Restart();
}

CTestSoundServer::~CTestSoundServer() {
    Stop();
}

void CTestSoundServer::Stop() {
    // Microphones and loudspeakers go while their server still exists. The maps are emptied with
    // them, as module numbers of this server mean nothing to the next one.
    m_listMicrophone.clear();
    m_listLoudspeaker.clear();
    m_mapLoudspeaker.clear();
    m_mapSink.clear();
    m_mapModules.clear();
    m_mapUnplugged.clear();
    // A server that was halted with SIGSTOP has to run again before it can handle a request to
    // end.
    if (m_pProcess) Signal(SIGCONT);
    // The server ends before the helpers it depends on, and these go from the newest to the
    // oldest: WirePlumber, PipeWire, the bus.
    m_pProcess.reset();
    while (!m_listHelper.empty()) m_listHelper.pop_back();
}

bool CTestSoundServer::IsPipeWire() {
    const char* kind = std::getenv(KIND_VARIABLE);
    // Without the variable, or with any other value in it, the server is PulseAudio.
    return kind && std::string_view(kind) == "pipewire";
}

Path CTestSoundServer::Socket() const {
    // PipeWire's server puts its socket at pulse/native below XDG_RUNTIME_DIR, which
    // HomeEnvironment sets to "run". PulseAudio is told its path on the command line.
    return IsPipeWire() ? m_folder.Get() / "run/pulse/native" : m_folder.Get() / "socket";
}

void CTestSoundServer::Restart() {
    // The new server starts without devices, so a test has to add its own again, and references to
    // the old ones are no longer valid.
    Stop();
    Environment environment = HomeEnvironment(m_folder.Get());
    if (IsPipeWire()) {
        // WirePlumber wants a session bus; nothing else on it matters.
        const std::string bus = "unix:path=" + (m_folder.Get() / "run/bus").string();
        m_listHelper.emplace_back("dbus-daemon",
                                  std::vector<std::string>{"--session", "--nofork", "--nopidfile", "--address=" + bus},
                                  environment);
        // HomeEnvironment turns the session bus off with "disabled:". This replaces it for the
        // programs started from here on.
        environment["DBUS_SESSION_BUS_ADDRESS"] = bus;
        CChildProcess& pipewire = m_listHelper.emplace_back("pipewire", std::vector<std::string>{}, environment);
        // Its own store of settings is there once it answers.
        if (!Eventually([&] { return PipeWireHas(environment, "settings") || !pipewire.IsRunning(); }) ||
            !pipewire.IsRunning()) {
            throw std::runtime_error("cannot start PipeWire: " + pipewire.Output());
        }
        m_listHelper.emplace_back("wireplumber", std::vector<std::string>{}, environment);
        m_pProcess = std::make_unique<CChildProcess>("pipewire-pulse", std::vector<std::string>{}, environment);
    } else {
        // With -n PulseAudio skips its default script, so it starts with only the module loaded
        // here and no real devices. The negative idle time keeps it from ending while no client is
        // connected.
        m_pProcess = std::make_unique<CChildProcess>(
            "pulseaudio",
            std::vector<std::string>{"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                                     "--realtime=no", "--log-level=error", "--log-target=stderr",
                                     "--load=module-native-protocol-unix auth-anonymous=1 socket=" + Socket().string()},
            environment);
    }
    // A list of devices shows that the server takes connections and also answers requests.
    const auto answers = [this] { return m_server.ListDevices(SoundDirection::Output).error == SOUND_OK; };
    // The wait also ends when the server dies, so that its output is reported without further
    // delay.
    if (!Eventually([&] { return answers() || !m_pProcess->IsRunning(); }) || !answers()) {
        throw std::runtime_error("cannot start the sound server: " + m_pProcess->Output());
    }
    // The first loudspeaker or microphone is made the default as soon as it is added, which would
    // fail before this store exists.
    if (IsPipeWire() && !Eventually([&] { return PipeWireHas(environment, "default"); })) {
        throw std::runtime_error("cannot start the sound server: WirePlumber made no store of defaults");
    }
}

void CTestSoundServer::LoadModule(const std::string& name, const std::string& module, const std::string& arguments) {
    // pactl prints the number of the new module, which Unplug needs to unload it. One name can
    // have several modules; a new one goes behind the others of its name, so they stay in the
    // order of loading.
    m_mapModules.emplace(
        name, T_MODULE{module, arguments, Pactl({"load-module", module.c_str(), arguments.c_str()}).toStdString()});
}

std::string CTestSoundServer::AddSink(const std::string& name, const std::string& description) {
    // Stop does not reset the counter, so a sink's name is not used again for another device.
    std::string sink = "sink" + std::to_string(++m_nSinks);
    // With rewinds, an idle output works two seconds ahead and the first sound has to wait for that.
    LoadModule(name, "module-null-sink",
               Format("sink_name=%s norewinds=1 format=s16le channels=1 rate=%d sink_properties=%s", sink.c_str(),
                      SAMPLE_RATE, DescriptionProperty(description).c_str()));
    m_mapSink.emplace(name, sink);
    return sink;
}

CTestLoudspeaker& CTestSoundServer::AddLoudspeaker(const std::string& name) {
    const std::string sink = AddSink(name, name);
    // The first loudspeaker becomes the default. This is decided before the new one joins the
    // list, while the list is still empty.
    if (m_listLoudspeaker.empty()) Pactl({"set-default-sink", sink.c_str()});
    CTestLoudspeaker& loudspeaker = m_listLoudspeaker.emplace_back(m_server, sink);
    // The map points into m_listLoudspeaker, and callers hold references to it, so that container
    // must not move its elements when it grows.
    m_mapLoudspeaker.emplace(name, &loudspeaker);
    return loudspeaker;
}

CTestMicrophone& CTestSoundServer::AddMicrophone(const std::string& name) {
    // The feed is a sink with a description of its own, which tells it from the source that
    // carries the microphone's name.
    const std::string sink = AddSink(name, "Feed of " + name);
    const std::string source = sink + "_source";
    // Loaded second, since its master must exist: on feed sink2 it makes sink2_source out of
    // sink2.monitor. Unplug and Replug depend on this order.
    LoadModule(name, "module-remap-source",
               Format("master=%s.monitor source_name=%s source_properties=%s", sink.c_str(), source.c_str(),
                      DescriptionProperty(name).c_str()));
    if (m_listMicrophone.empty()) Pactl({"set-default-source", source.c_str()});
    return m_listMicrophone.emplace_back(m_server, sink);
}

void CTestSoundServer::MakeDefault(const std::string& name) {
    // Throws std::out_of_range for a name that was never added.
    const std::string& sink = m_mapSink.at(name);
    if (m_mapLoudspeaker.contains(name)) {
        Pactl({"set-default-sink", sink.c_str()});
    } else {
        // What has a sink but is not a loudspeaker is a microphone, whose source is named after
        // its feed.
        Pactl({"set-default-source", (sink + "_source").c_str()});
    }
}

void CTestSoundServer::Unplug(const std::string& name) {
    // The newest first: a microphone's source stands on its feed.
    while (m_mapModules.contains(name)) {
        // The entry just before the upper bound is the module of this name that was loaded last.
        const auto module = std::prev(m_mapModules.upper_bound(name));
        Pactl({"unload-module", module->second.number.c_str()});
        // Each module goes in front of those unloaded before it, which restores the order of
        // loading. A microphone's source is unloaded first, then its feed, and the map ends up
        // with feed, source.
        m_mapUnplugged.insert(m_mapUnplugged.lower_bound(name), *module);
        m_mapModules.erase(module);
    }
}

void CTestSoundServer::Replug(const std::string& name) {
    const auto [first, last] = m_mapUnplugged.equal_range(name);
    // The same arguments give the devices their old names, so m_mapSink still holds; only the
    // module numbers are new.
    for (auto module = first; module != last; ++module)
        LoadModule(name, module->second.module, module->second.arguments);
    m_mapUnplugged.erase(name);
    // The loudspeaker's recording was opened on a monitor that went away with the sink, so it has
    // to be opened on the new one.
    if (const auto loudspeaker = m_mapLoudspeaker.find(name); loudspeaker != m_mapLoudspeaker.end())
        loudspeaker->second->Reopen();
}

void CTestSoundServer::Couple(const std::string& loudspeaker, const std::string& microphone) {
    // As short as the server allows, like the few milliseconds of sound from the loudspeaker to the microphone.
    LoadModule(loudspeaker, "module-loopback",
               Format("source=%s.monitor sink=%s latency_msec=10 source_dont_move=1 sink_dont_move=1",
                      m_mapSink.at(loudspeaker).c_str(), m_mapSink.at(microphone).c_str()));
}

void CTestSoundServer::CancelEchoOfPhones(const std::string& loudspeaker, const std::string& microphone) {
    // The server's heuristics pass over virtual devices such as these, so this does what they would.
    const std::string sink = m_mapSink.at(loudspeaker);
    const std::string source = m_mapSink.at(microphone) + "_source";
    const auto [first, last] = m_mapModules.equal_range(loudspeaker);
    // The canceller is loaded once for a loudspeaker. Further calls only move the streams that
    // have appeared since.
    if (std::none_of(first, last, [](const auto& module) { return module.second.module == "module-echo-cancel"; }))
        LoadModule(
            loudspeaker, "module-echo-cancel",
            Format("autoloaded=1 source_master=%s sink_master=%s source_name=%s.echo-cancel sink_name=%s.echo-cancel",
                   source.c_str(), sink.c_str(), source.c_str(), sink.c_str()));
    for (const auto direction : {SoundDirection::Output, SoundDirection::Input}) {
        const bool output = direction == SoundDirection::Output;
        for (auto stream : Streams(direction)) {
            // Each stream is a copy, so looking up a missing role merely adds an empty text to the
            // copy, and the stream is passed over.
            if (stream["media.role"] != "phone") continue;
            // Playback moves to a sink such as sink1.echo-cancel, recording to a source such as
            // sink2_source.echo-cancel.
            Pactl({output ? "move-sink-input" : "move-source-output", stream["#"].c_str(),
                   ((output ? sink : source) + ".echo-cancel").c_str()});
        }
    }
}

std::vector<std::map<std::string, std::string>> CTestSoundServer::Streams(SoundDirection direction) const {
    // Blocks of "Sink Input #N" or "Source Output #N", each with lines of `key = "value"` under "Properties:".
    std::vector<std::map<std::string, std::string>> streams;
    // The headings looked for below are English, so pactl must run in a locale that does not
    // translate them.
    const QString list = Pactl({"list", direction == SoundDirection::Output ? "sink-inputs" : "source-outputs"});
    for (const QString& line : list.split('\n')) {
        if (line.startsWith("Sink Input #") || line.startsWith("Source Output #"))
            streams.emplace_back()["#"] = line.section('#', 1).toStdString();
        const qsizetype equals = line.indexOf(" = \"");
        // Two tabs mark the lines of properties; a line of that kind before the first heading
        // belongs to no stream.
        if (!line.startsWith("\t\t") || equals < 0 || streams.empty()) continue;
        // From two tabs and media.role = "phone", the left part trimmed is media.role. Four
        // characters after `equals` begins phone", and chopped(1) drops the closing quotation
        // mark.
        streams.back()[line.left(equals).trimmed().toStdString()] = line.mid(equals + 4).chopped(1).toStdString();
    }
    // The server's own modules have streams too, such as a microphone's from its feed. A program's are marked so by
    // PulseAudio and by PipeWire, each in its own way.
    std::erase_if(streams, [](auto& stream) {
        return !stream.contains("native-protocol.peer") && stream["client.api"] != "pipewire-pulse";
    });
    return streams;
}

}  // namespace mirvale::test

#include "bench/system/Scenes.h"

#include <QCoreApplication>

#include <algorithm>

#include "bench/system/Stage.h"
#include "platform/Random.h"
#include "tests/e2e/harness/Await.h"

namespace mirvale::bench {
namespace {

using namespace test;

constexpr int ROUNDS = 9;
constexpr double DELAY_GOAL_MS = 250;

double Median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

CChildProcess LaunchEmptyWindow(const CPhone& host) {
    Environment variables = host.Desktop().Variables();
    variables.merge(HomeEnvironment(host.Profile().Home()));
    return {Path(QCoreApplication::applicationDirPath().toStdString()) / "empty_window", {}, variables};
}

double TimeEmptyWindow(const CPhone& host) {
    const CStopwatch watch;
    const CChildProcess program = LaunchEmptyWindow(host);
    return watch.Until("the empty window", [&] { return IsPainted(host.Desktop(), "Empty"); });
}

double TimeStart(CPhone& phone) {
    const std::string online = "Mirvale - " + std::string(phone.Who().name) + "(オンライン)";
    const CStopwatch watch;
    phone.Launch();
    const double time = watch.Until("the main window", [&] { return IsPainted(phone.Desktop(), online); });
    if (const std::string complaint = phone.Stop(); !complaint.empty()) throw std::runtime_error(complaint);
    return time;
}

// Between the outputs of the sound server, so a sound card's own buffers would come on top. The buffers settle as a
// call begins: the readings of one call hardly differ, while those of two calls can, so a figure takes several calls.
std::vector<double> MouthToEar(CStage& stage, int readings) {
    std::vector<double> delays;
    for (int reading = 0; reading < readings; ++reading) {
        const std::optional<Millis> delay = stage.Taro().Microphone().MeasureDelayTo(stage.Phone(1).Loudspeaker());
        if (!delay) throw std::runtime_error("a sound did not arrive");
        delays.push_back(static_cast<double>(delay->count()));
    }
    stage.Taro().Microphone().Hum(stage.Taro().Who().hertz);
    return delays;
}

double Spread(const std::vector<double>& values) {
    const auto [least, most] = std::ranges::minmax(values);
    return most - least;
}

}  // namespace

Rows MeasureStart() {
    constexpr Millis REST = 300ms;
    CStage stage(2);
    // A profile's very first start fills the caches of fonts and plug-ins.
    TimeEmptyWindow(stage.Taro());
    TimeStart(stage.Taro());

    std::vector<double> empty;
    std::vector<double> phone;
    for (int round = 0; round < ROUNDS; ++round) {
        Pass(REST);
        empty.push_back(TimeEmptyWindow(stage.Taro()));
        Pass(REST);
        phone.push_back(TimeStart(stage.Taro()));
    }
    // A gateway works through the slow hash only at the first login after its own start.
    stage.Gateway().Restart();
    const double hashed = TimeStart(stage.Taro());
    return {{"start to main window shown and logged in", 1.5, Median(phone) / Median(empty), "x", 2,
             Format("%.0f ms, empty window %.0f ms; new gateway %.0f ms", Median(phone), Median(empty), hashed)}};
}

Rows MeasureIdle() {
    // Every timer of an idle phone but the hourly login comes round in this time.
    constexpr Millis PERIOD = 60s;
    CStage stage(2);
    stage.StartPhones();
    const double load = stage.TarosCpuLoad(PERIOD);
    const double memory = CStage::Megabytes(stage.Taro().Process().Pid());

    const CChildProcess empty = LaunchEmptyWindow(stage.Taro());
    Require("the empty window", [&] { return IsPainted(stage.Taro().Desktop(), "Empty"); });
    return {{"memory, idle", 45, memory, "MB", 1, Format("an empty Qt window %.1f MB", CStage::Megabytes(empty.Pid()))},
            {"CPU, idle", 0.2, load, "%", 2}};
}

Rows MeasureCall() {
    // A call's first readings can stand some milliseconds above the rest, so its median wants a few more after them.
    constexpr int CALLS = 6;
    constexpr int READINGS_PER_CALL = 5;
    CStage stage(2);
    stage.StartPhones();
    stage.Call(1);
    const double load = stage.TarosCpuLoad(20s);
    Rows rows{{"memory, two-party call", 65, CStage::Megabytes(stage.Taro().Process().Pid()), "MB", 1},
              {"CPU, two-party call", 4, load, "%", 1, "with drawing the virtual camera's pictures"}};

    std::vector<double> calls;
    double withinACall = 0;
    for (int call = 0; call < CALLS; ++call) {
        if (call > 0) stage.Call(1);
        const std::vector<double> delays = MouthToEar(stage, READINGS_PER_CALL);
        calls.push_back(Median(delays));
        withinACall = std::max(withinACall, Spread(delays));
        stage.HangUp(1);
    }
    const auto [least, most] = std::ranges::minmax(calls);
    rows.push_back({"microphone to loudspeaker", DELAY_GOAL_MS, Median(calls), "ms", 0,
                    Format("median of %d calls, %.0f to %.0f; %.0f within a call", CALLS, least, most, withinACall)});
    return rows;
}

// The same call throughout, so its delay at first is the measure of what it gains.
Rows MeasureLongCall() {
    CStage stage(2);
    stage.StartPhones();
    stage.Call(1);
    const double atFirst = Median(MouthToEar(stage, ROUNDS));
    Pass(10min);
    return {{"microphone to loudspeaker after ten minutes", DELAY_GOAL_MS, Median(MouthToEar(stage, ROUNDS)), "ms", 0,
             Format("%.0f ms at first", atFirst)}};
}

Rows MeasureConference() {
    constexpr std::size_t PARTIES = 5;
    CStage stage(PARTIES);
    stage.StartPhones();
    stage.Call(1);
    for (std::size_t number = 2; number < PARTIES; ++number) stage.Invite(number);
    const double load = stage.TarosCpuLoad(10s);
    return {{"memory, conference of five", 90, CStage::Megabytes(stage.Taro().Process().Pid()), "MB", 1,
             Format("CPU %.1f %%", load)}};
}

// The remote control's key presses the call button; unlike a click, it needs no further program to be started.
Rows MeasureRinging() {
    CStage stage(2);
    stage.StartPhones();
    CPhone& callee = stage.Phone(1);
    std::vector<double> times;
    std::vector<double> popupTimes;
    for (int round = 0; round < ROUNDS; ++round) {
        stage.Choose(1);
        Pass(500ms);
        callee.Bell().Forget();
        const CStopwatch watch;
        stage.Taro().PressRemoteKey(REMOTE_KEY_TALK);
        popupTimes.push_back(watch.Until("the popup", [&] { return IsPainted(callee.Desktop(), "着信中"); }));
        times.push_back(watch.Until("the bell", [&] { return callee.Bell().FirstSoundTime().has_value(); }));
        callee.PressRemoteKey(REMOTE_KEY_END);
        // The caller listens to the busy tone.
        Pass(4s);
    }
    return {{"call button to ringing at the callee", 50, Median(times), "ms", 0,
             Format("popup and bell; popup alone %.0f ms, first call %.0f ms", Median(popupTimes), times.front())}};
}

Rows MeasureFileTransfer() {
    constexpr std::size_t SIZE = 10'240'000;
    CStage stage(2);
    stage.StartPhones();
    CPhone& receiver = stage.Phone(1);
    const std::string content(AsChars(RandomBytes(SIZE)));
    PutFile(stage.Taro().Profile().Documents() / "largest", content);

    stage.Choose(1);
    stage.Press(IDC_MENU_FILE_TRANSFER);
    stage.Taro().Window("開く").Type("largest");
    stage.Taro().Desktop().Press("Return");
    Require("the offer", [&] { return receiver.Window("ファイル転送").IsShown(); });
    receiver.PressRemoteKey(REMOTE_KEY_TALK);
    receiver.Window("名前を付けて保存").Activate();
    Pass(1s);

    const Path saved = receiver.Profile().Documents() / "largest";
    const CStopwatch watch;
    receiver.Desktop().Press("Return");
    const double time = watch.Until("the file", [&] { return exists(saved); });
    if (FileContent(saved) != content) throw std::runtime_error("the file arrived damaged");
    return {{"a file of 10,240,000 bytes", 1000, time, "ms", 0, "from the save button until it is on the disk"}};
}

}  // namespace mirvale::bench

// CAudioDevice: its life, the device lists and the error texts.
#include "MirvaleCommon/devices/AudioDevice.h"

#include "MirvaleCommon/devices/AudioSupport.h"
#include "MirvaleCommon/devices/BacklogLimit.h"
#include "MirvaleCommon/devices/CaptureRing.h"
#include "MirvaleCommon/devices/DeviceNames.h"
#include "shared/Log.h"

namespace mirvale {
namespace {

// Keeps the order, so a position in the names is also a position in the devices; FindDevice relies
// on that.
std::vector<std::string> NamesOf(const std::vector<T_SOUND_DEVICE>& devices) {
    std::vector<std::string> names;
    names.reserve(devices.size());
    for (const T_SOUND_DEVICE& device : devices) names.push_back(device.name);
    return names;
}

// A code without a text is logged and still gives a usable string, so callers need not handle a
// missing one.
std::string ErrorText(Text operation, Text call, SoundError error) {
    if (auto text = SoundErrorText(error)) return std::move(*text);
    LogAudioError(operation, call, "指定されたエラー番号は範囲外です。");
    return "Unknown Error.";
}

}  // namespace

void NumberRepeatedDevices(std::vector<T_SOUND_DEVICE>& devices) {
    std::vector<std::string> names = NumberRepeats(NamesOf(devices));
    // Relies on getting one name back for each device, in the same order.
    for (std::size_t i = 0; i < devices.size(); ++i) devices[i].name = std::move(names[i]);
}

void LogAudioError(Text operation, Text call, Text message) {
    WriteLogERR("CAudioDevice::" + std::string(operation) + "()", call, message);
}

// Passes success on as a bool and looks up the error text only on failure.
bool CheckInput(Text operation, Text call, SoundError error) {
    if (error != SOUND_OK) LogAudioError(operation, call, CAudioDevice::RecError(error));
    return error == SOUND_OK;
}

bool CheckOutput(Text operation, Text call, SoundError error) {
    if (error != SOUND_OK) LogAudioError(operation, call, CAudioDevice::PlayError(error));
    return error == SOUND_OK;
}

CAudioDevice::CAudioDevice(CClock& clock) : m_clock(clock), m_pServer(std::make_unique<CSoundServer>()) {}

CAudioDevice::~CAudioDevice() {
    Destroy();
    // The file player has an output of its own, which Destroy does not touch.
    WaveFileStop();
}

bool CAudioDevice::Create(int nBuffers, std::size_t dwBufferSize, CapturedHandler onAudioCaptured) {
    // The record ring doubles as the sign that Create has run. A second call is refused before it
    // changes anything, until Destroy has released the ring.
    if (m_pRecRing || nBuffers <= 0 || dwBufferSize == 0) return false;
    m_dwBufferSize = dwBufferSize;
    m_onAudioCaptured = std::move(onAudioCaptured);
    m_pRecRing = std::make_unique<CCaptureRing>(nBuffers, dwBufferSize);
    m_playRing.resize(nBuffers);
    return true;
}

void CAudioDevice::Destroy() {
    // Both streams close before the rings go, because the queue of written blocks holds pointers
    // to playback blocks.
    PlayClose();
    RecClose();
    m_playRing.clear();
    m_pRecRing.reset();
}

// Both the lists shown to callers and the searches in FindDevice come through here, so they see
// the same numbered names. An error is logged, and whatever list came with it is still returned.
std::vector<T_SOUND_DEVICE> CAudioDevice::ListDevices(SoundDirection direction) {
    auto [error, devices] = m_pServer->ListDevices(direction);
    if (direction == SoundDirection::Input) {
        CheckInput("RecGetDeviceList", "waveInGetDevCaps()", error);
    } else {
        CheckOutput("PlayGetDeviceList", "waveOutGetDevCaps()", error);
    }
    NumberRepeatedDevices(devices);
    // A structured binding is not moved implicitly on return; without the move the list would be
    // copied.
    return std::move(devices);
}

std::vector<std::string> CAudioDevice::RecGetDeviceList() {
    return NamesOf(ListDevices(SoundDirection::Input));
}

std::vector<std::string> CAudioDevice::PlayGetDeviceList() {
    return NamesOf(ListDevices(SoundDirection::Output));
}

std::optional<T_SOUND_DEVICE> CAudioDevice::FindDevice(SoundDirection direction, Text name) {
    // Leaves before the server is asked, so an empty choice logs no error.
    if (Trim(name).empty()) return std::nullopt;  // The user has chosen none, and may well have no sound server.
    const auto devices = ListDevices(direction);
    const auto position = FindDeviceName(NamesOf(devices), name);
    return position ? std::optional(devices[*position]) : std::nullopt;
}

// The id is checked against a list fetched anew, so it holds only while the devices keep their
// order. With three devices, ids 0 to 2 are found and 3 gives none.
std::optional<T_SOUND_DEVICE> CAudioDevice::FindDevice(SoundDirection direction, unsigned id) {
    const auto devices = ListDevices(direction);
    return id < devices.size() ? std::optional(devices[id]) : std::nullopt;
}

std::string CAudioDevice::RecError(SoundError error) {
    return ErrorText("RecError", "waveInGetErrorText()", error);
}

std::string CAudioDevice::PlayError(SoundError error) {
    return ErrorText("PlayError", "waveOutGetErrorText()", error);
}

}  // namespace mirvale

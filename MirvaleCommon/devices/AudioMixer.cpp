// CAudioDevice: the volumes of whole devices. Every device is a mixer with one control, under the device's own name.
#include "MirvaleCommon/devices/AudioSupport.h"

namespace mirvale {
namespace {

struct T_MIXER_CALL {
    Text name;
    Text deviceGone;
    Text noServer;
};

constexpr Text NO_MIXER = "hmxobj パラメータで指定したオブジェクトには利用可能なミキサーデバイスがありません。";
constexpr Text BAD_HANDLE = "hmxobj パラメータで指定したハンドルは無効です。";

constexpr T_MIXER_CALL GET_CAPS{"mixerGetDevCaps()", "指定されたデバイス識別子は範囲外です。", "Unknown Error."};
constexpr T_MIXER_CALL OPEN{"mixerOpen()", "uMxId パラメータで指定したデバイス識別子は無効です。",
                            "uMxId パラメータで指定したオブジェクトには利用可能なミキサーデバイスがありません。"
                            "uMxId パラメータで指定された場所に -1 が入ります。"};
constexpr T_MIXER_CALL GET_DETAILS{"mixerGetControlDetails()", "コントロール参照は無効です。", NO_MIXER};
constexpr T_MIXER_CALL SET_DETAILS{"mixerSetControlDetails()", "コントロールの参照は無効です。", NO_MIXER};

bool Check(Text operation, const T_MIXER_CALL& call, SoundError error) {
    if (error != SOUND_OK)
        LogAudioError(operation, call.name, error == SOUND_NO_DEVICE ? call.deviceGone : call.noServer);
    return error == SOUND_OK;
}

bool CheckOpen(const CAudioDevice::T_MIXER& mixer, Text operation, Text call, Text message = BAD_HANDLE) {
    if (mixer.strControlId.empty()) LogAudioError(operation, call, message);
    return !mixer.strControlId.empty();
}

SoundDirection DirectionOf(CAudioDevice::EN_MIXER_TYPE type) {
    return type == CAudioDevice::MIXER_TYPE_REC ? SoundDirection::Input : SoundDirection::Output;
}

struct T_MIXER_NOTICES {
    CMailbox mailbox;
    std::unique_ptr<CSoundWatch> watch;
};

}  // namespace

std::vector<CAudioDevice::T_MIXER_DEVICE> CAudioDevice::MixerGetDeviceList(EN_MIXER_TYPE type) {
    auto [error, devices] = m_pServer->ListDevices(DirectionOf(type));
    Check("MixerGetDeviceList", GET_CAPS, error);
    NumberRepeatedDevices(devices);
    std::vector<T_MIXER_DEVICE> mixers;
    mixers.reserve(devices.size());
    for (T_SOUND_DEVICE& device : devices) {
        mixers.push_back({static_cast<unsigned>(mixers.size()), std::move(device.name), std::move(device.id)});
    }
    return mixers;
}

std::vector<std::string> CAudioDevice::MixerGetDeviceNames(EN_MIXER_TYPE type) {
    std::vector<std::string> names;
    for (T_MIXER_DEVICE& mixer : MixerGetDeviceList(type)) names.push_back(std::move(mixer.strName));
    return names;
}

std::optional<CAudioDevice::T_MIXER> CAudioDevice::MixerOpen(Text name, EN_MIXER_TYPE type, Task onChange) {
    if (name.empty()) return std::nullopt;
    for (const T_MIXER_DEVICE& device : MixerGetDeviceList(type)) {
        if (device.strName == name) return MixerOpen(device, type, std::move(onChange));
    }
    return std::nullopt;
}

std::optional<CAudioDevice::T_MIXER> CAudioDevice::MixerOpen(unsigned index, EN_MIXER_TYPE type, Task onChange) {
    const auto devices = MixerGetDeviceList(type);
    return index < devices.size() ? MixerOpen(devices[index], type, std::move(onChange)) : std::nullopt;
}

std::optional<CAudioDevice::T_MIXER> CAudioDevice::MixerOpen(const T_MIXER_DEVICE& device, EN_MIXER_TYPE type,
                                                             Task onChange) {
    T_MIXER mixer{.eType = type, .strControlId = device.strControlId, .dwMaximum = SOUND_VOLUME_MAX};
    if (!onChange) return mixer;

    auto notices = std::make_shared<T_MIXER_NOTICES>();
    auto watch = CSoundServer::Watch(DirectionOf(type), device.strControlId,
                                     [&mailbox = notices->mailbox, task = std::move(onChange)] { mailbox.Post(task); });
    if (!Check("MixerOpen", OPEN, watch.error)) return std::nullopt;
    notices->watch = std::move(watch.value);
    mixer.pNotices = std::move(notices);
    return mixer;
}

std::optional<std::uint32_t> CAudioDevice::MixerGetVolume(const T_MIXER& mixer) {
    if (!CheckOpen(mixer, "MixerGetVolume", GET_DETAILS.name)) return std::nullopt;
    const auto [error, volume] = m_pServer->GetVolume(DirectionOf(mixer.eType), mixer.strControlId);
    return Check("MixerGetVolume", GET_DETAILS, error) ? std::optional(volume) : std::nullopt;
}

bool CAudioDevice::MixerSetVolume(const T_MIXER& mixer, std::uint32_t value) {
    return CheckOpen(mixer, "MixerSetVolume", SET_DETAILS.name) &&
           Check("MixerSetVolume", SET_DETAILS,
                 m_pServer->SetVolume(DirectionOf(mixer.eType), mixer.strControlId, value));
}

bool CAudioDevice::MixerClose(T_MIXER& mixer) {
    CheckOpen(mixer, "MixerClose", "mixerClose()", "指定されたデバイスハンドルは無効です。");
    mixer = {};
    return true;
}

}  // namespace mirvale

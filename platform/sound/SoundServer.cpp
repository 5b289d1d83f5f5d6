/*
 * Lists sound devices, reads and sets their volume, watches them and opens streams. Apart from
 * Watch(), which makes its own link, the calls go through Connect(), which keeps the current link
 * while it is alive and replaces it otherwise. Queries then lock the link, send a request and wait
 * while a callback on the link's thread fills a local list. Failures come back as error values,
 * not exceptions.
 */
#include "platform/sound/SoundServer.h"

#include <mutex>
#include <optional>

#include "platform/sound/PulseLink.h"

namespace mirvale {

namespace {

// Adds to the public description what later requests need: the index by which volumes are set and
// events are matched, and the volume with its channel count.
struct T_DEVICE_INFO {
    T_SOUND_DEVICE device;
    std::uint32_t index;
    pa_cvolume volume;
};

using DeviceInfos = std::vector<T_DEVICE_INFO>;

// Lets Collect() treat sinks and sources alike; only a source can be a monitor.
bool IsMonitor(const pa_sink_info&) {
    return false;
}

// Such a source records what an output plays, so it is not offered as an input.
bool IsMonitor(const pa_source_info& source) {
    return source.monitor_of_sink != PA_INVALID_INDEX;
}

template <class Info>
void Collect(pa_context*, const Info* info, int, void* list) {
    // The library calls once for each device and once more with a null `info` to end the list.
    if (info && !IsMonitor(*info)) {
        const char* name = info->description ? info->description : info->name;
        // The names are copied, as `info` belongs to the library and is gone after the callback.
        static_cast<DeviceInfos*>(list)->push_back({{info->name, name}, info->index, info->volume});
    }
}

// Needs the lock held. Finish() waits for the answer, so `found` can live on this stack.
SoundResult<T_DEVICE_INFO> Describe(CPulseLink& link, SoundDirection direction, const std::string& id) {
    DeviceInfos found;
    const SoundError error = link.Finish(
        direction == SoundDirection::Output
            ? pa_context_get_sink_info_by_name(link.Context(), id.c_str(), Collect<pa_sink_info>, &found)
            : pa_context_get_source_info_by_name(link.Context(), id.c_str(), Collect<pa_source_info>, &found));
    if (error != SOUND_OK) return {error};
    // Reached when the name belongs to a monitor, which Collect() leaves out.
    if (found.empty()) return {PA_ERR_NOENTITY};
    return {SOUND_OK, found.front()};
}

// Each watch has a connection of its own, so that its notices wait for no stream.
class CPulseWatch final : public CSoundWatch {
public:
    CPulseWatch(std::shared_ptr<CPulseLink> link, std::function<void()> onChange)
        : m_onChange(std::move(onChange)), m_pLink(std::move(link)) {}

    // Under the lock no notice can be running, and after the removal none begins, so the members
    // can go. A watch whose Subscribe() failed has no listener to remove.
    ~CPulseWatch() override {
        const std::scoped_lock lock(*m_pLink);
        if (m_listener) m_pLink->RemoveDeviceListener(*m_listener);
    }

    CPulseWatch(const CPulseWatch&) = delete;
    CPulseWatch& operator=(const CPulseWatch&) = delete;

    SoundError Subscribe(SoundDirection direction, const std::string& id) {
        const std::scoped_lock lock(*m_pLink);
        // Events carry only an index, so the name has to be turned into one first. The lock is
        // held from here until the listener is in place, so no event is handled between the two
        // steps except while waiting for the answer.
        const auto info = Describe(*m_pLink, direction, id);
        if (info.error != SOUND_OK) return info.error;
        // Holds `this`, which is why the object cannot be copied. The kind of event is ignored: a
        // device that goes is reported like one that changes.
        m_listener = m_pLink->AddDeviceListener(
            [this, direction, index = info.value.index](SoundDirection of, pa_subscription_event_type_t, auto at) {
                if (of == direction && at == index) m_onChange();
            });
        return SOUND_OK;
    }

private:
    std::function<void()> m_onChange;
    std::optional<CPulseLink::ListenerId> m_listener;
    std::shared_ptr<CPulseLink> m_pLink;  // last, so that its thread has ended before the rest goes
};

template <class Stream, class... Arguments>
SoundResult<std::unique_ptr<Stream>> OpenStream(const std::string& id, Arguments&&... arguments) {
    auto stream = std::make_unique<Stream>(std::forward<Arguments>(arguments)...);
    // On failure the half-open stream is destroyed here, and the caller gets the error alone.
    if (const SoundError error = stream->Connect(id)) return {error};
    return {SOUND_OK, std::move(stream)};
}

}  // namespace

SoundError CSoundServer::Connect() {
    // The inner scope lets go of the lock before `m_pLink` is replaced. That may destroy the old
    // link, whose destructor joins its thread and must not hold the lock.
    if (m_pLink) {
        const std::scoped_lock lock(*m_pLink);
        if (m_pLink->IsAlive()) return SOUND_OK;
    }
    auto link = CPulseLink::Connect();
    // Null after a failure, so the next call tries to connect again.
    m_pLink = std::move(link.value);
    return link.error;
}

SoundResult<std::vector<T_SOUND_DEVICE>> CSoundServer::ListDevices(SoundDirection direction) {
    if (const SoundError error = Connect()) return {error};
    const std::scoped_lock lock(*m_pLink);
    DeviceInfos found;
    SoundResult<std::vector<T_SOUND_DEVICE>> result;
    result.error =
        m_pLink->Finish(direction == SoundDirection::Output
                            ? pa_context_get_sink_info_list(m_pLink->Context(), Collect<pa_sink_info>, &found)
                            : pa_context_get_source_info_list(m_pLink->Context(), Collect<pa_source_info>, &found));
    for (T_DEVICE_INFO& info : found) result.value.push_back(std::move(info.device));
    return result;
}

SoundResult<std::uint32_t> CSoundServer::GetVolume(SoundDirection direction, const std::string& id) {
    if (const SoundError error = Connect()) return {error};
    const std::scoped_lock lock(*m_pLink);
    const auto info = Describe(*m_pLink, direction, id);
    if (info.error != SOUND_OK) return {info.error};
    // The channels may differ, and the loudest counts: levels of 20000 and 30000 give 30000. A
    // level above the maximum is reported as the maximum.
    return {SOUND_OK, FromPulseVolume(pa_cvolume_max(&info.value.volume))};
}

SoundError CSoundServer::SetVolume(SoundDirection direction, const std::string& id, std::uint32_t volume) {
    if (const SoundError error = Connect()) return error;
    const std::scoped_lock lock(*m_pLink);
    // The device is looked up first for its index and its number of channels.
    auto info = Describe(*m_pLink, direction, id);
    if (info.error != SOUND_OK) return info.error;
    // Gives each channel the same level, so a difference between left and right is lost. `levels`
    // points into `info`, which has to stay until the request is sent.
    pa_cvolume* levels = pa_cvolume_set(&info.value.volume, info.value.volume.channels, ToPulseVolume(volume));
    const auto set = direction == SoundDirection::Output ? pa_context_set_sink_volume_by_index
                                                         : pa_context_set_source_volume_by_index;
    return m_pLink->Ask([&](auto callback, void* answer) {
        return set(m_pLink->Context(), info.value.index, levels, callback, answer);
    });
}

SoundResult<std::unique_ptr<CSoundWatch>> CSoundServer::Watch(SoundDirection direction, const std::string& id,
                                                              std::function<void()> onChange) {
    // Does not touch `m_pLink`, so a watch works on even when that link is replaced.
    auto link = CPulseLink::Connect();
    if (link.error != SOUND_OK) return {link.error};
    auto watch = std::make_unique<CPulseWatch>(std::move(link.value), std::move(onChange));
    // If the device is not found, the watch goes and takes its connection with it.
    if (const SoundError error = watch->Subscribe(direction, id)) return {error};
    return {SOUND_OK, std::move(watch)};
}

SoundResult<std::unique_ptr<CCaptureStream>> CSoundServer::OpenCapture(const std::string& id,
                                                                       const T_SOUND_FORMAT& format, SoundRole role,
                                                                       CCaptureStream::Listener listener) {
    // Must come first, as it may replace the link that the stream is about to be given.
    if (const SoundError error = Connect()) return {error};
    return OpenStream<CCaptureStream>(id, m_pLink, format, role, std::move(listener));
}

SoundResult<std::unique_ptr<CPlaybackStream>> CSoundServer::OpenPlayback(const std::string& id,
                                                                         const T_SOUND_FORMAT& format, SoundRole role) {
    if (const SoundError error = Connect()) return {error};
    return OpenStream<CPlaybackStream>(id, m_pLink, format, role);
}

}  // namespace mirvale

/*
 * Carries sound between the program and the PulseAudio server over a link shared through
 * CPulseLink. Connect in each derived class works out buffer sizes and hands Open a function that
 * attaches the stream; Open creates it, registers its callbacks and waits until the server accepts
 * or refuses it. From then on the library's callbacks deliver captured sound, ask for more of a
 * clip and report state changes. A loss is kept in m_lostBy, which the public operations check
 * through Health before they ask anything of the server. The link's lock guards this shared state,
 * and Close must run while the derived class's members still exist.
 */
#include "platform/sound/SoundStream.h"

#include <algorithm>
#include <mutex>

#include "platform/sound/PulseLink.h"

namespace mirvale {

namespace {

// What the devices add to a call's delay. Smaller values cost wake-ups and invite drop-outs.
constexpr std::size_t CAPTURE_PERIOD_MS = 20;
// The device's share of the playback target: of 2 * (40 + 20) = 120 ms, two requests take 80, and
// half of the remaining 40 is 20.
constexpr std::size_t PLAYBACK_PERIOD_MS = 20;
// Backlog also uses this as the limit below which a stalled rest counts as played.
constexpr std::size_t PLAYBACK_REQUEST_MS = 40;

// In a pa_buffer_attr this value leaves the choice to the server.
constexpr auto SERVER_DEFAULT = static_cast<std::uint32_t>(-1);

// Corked means that no sound flows until Resume. ADJUST_LATENCY lets the server tune the device to
// the buffer sizes asked for, not just the stream's own buffer.
constexpr int STREAM_FLAGS = PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY;

// Null for None makes Open leave the role property out altogether.
const char* RoleName(SoundRole role) {
    switch (role) {
    case SoundRole::Phone: return "phone";
    case SoundRole::Event: return "event";
    case SoundRole::None: break;
    }
    return nullptr;
}

// A width without a case, such as 12, gives an invalid format, which Open refuses with
// PA_ERR_NOTSUPPORTED.
pa_sample_format_t SampleFormat(int bits) {
    switch (bits) {
    case 8: return PA_SAMPLE_U8;
    case 16: return PA_SAMPLE_S16LE;
    case 24: return PA_SAMPLE_S24LE;
    case 32: return PA_SAMPLE_S32LE;
    default: return PA_SAMPLE_INVALID;
    }
}

// Counts whole frames, rounded down: 20 ms of 16-bit stereo at 11025 Hz is 220.5 frames, so 220 *
// 4 = 880 bytes.
std::uint32_t BytesIn(const T_SOUND_FORMAT& format, std::size_t ms) {
    return static_cast<std::uint32_t>(format.BytesIn(ms));
}

}  // namespace

CSoundStream::CSoundStream(std::shared_ptr<CPulseLink> link, const T_SOUND_FORMAT& format, SoundDirection direction,
                           SoundRole role)
    : m_pLink(std::move(link)), m_format(format), m_direction(direction), m_role(role) {}

// After a failure past the creation of the stream, m_pStream stays set; Close then does the
// tidying up.
SoundError CSoundStream::Open(const char* name, const std::string& device,
                              const std::function<int(int flags)>& attach) {
    const pa_sample_spec spec{SampleFormat(m_format.wBitsPerSample), m_format.nSamplesPerSec,
                              static_cast<std::uint8_t>(m_format.nChannels)};
    // The channel count is tested before its narrowing to 8 bits can mislead: 258 channels would
    // become 2 in `spec` and pass as valid.
    if (m_format.nChannels > PA_CHANNELS_MAX || !pa_sample_spec_valid(&spec)) return PA_ERR_NOTSUPPORTED;
    pa_channel_map channels;
    // Gives a map for any accepted channel count, in the WAVE order of speakers; SetVolume and
    // GetVolume rely on left and right coming first.
    pa_channel_map_init_extend(&channels, spec.channels, PA_CHANNEL_MAP_WAVEEX);

    pa_proplist* properties = pa_proplist_new();
    if (const char* role = RoleName(m_role)) pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, role);
    const std::scoped_lock lock(*m_pLink);
    m_pStream = pa_stream_new_with_proplist(m_pLink->Context(), name, &spec, &channels, properties);
    pa_proplist_free(properties);
    if (!m_pStream) return m_pLink->LastError();
    // Set before attaching, so that no change of state goes unnoticed by the wait below.
    pa_stream_set_state_callback(
        m_pStream, [](pa_stream*, void* self) { static_cast<CSoundStream*>(self)->OnStateChange(); }, this);

    m_strDevice = device;
    const bool follows = m_role != SoundRole::None;
    // The default output is no device of the stream's own, so with an empty id there is nothing to
    // return to and nothing to listen for.
    if (follows && !device.empty()) {
        m_deviceListener = m_pLink->AddDeviceListener(
            [this](SoundDirection direction, pa_subscription_event_type_t event, std::uint32_t index) {
                if (event == PA_SUBSCRIPTION_EVENT_NEW) OnDeviceAdded(direction, index);
            });
    }
    // DONT_MOVE is what pins a stream without a role to its device.
    if (attach(follows ? STREAM_FLAGS : STREAM_FLAGS | PA_STREAM_DONT_MOVE) < 0) return m_pLink->LastError();
    const SoundError error = m_pLink->WaitUntil([&] { return pa_stream_get_state(m_pStream) != PA_STREAM_CREATING; });
    // The wait also ends when the stream fails; Health then gives the reason that OnStateChange
    // noted.
    return error != SOUND_OK ? error : Health();
}

// Runs from the derived destructors. A second call, or one after Open failed before creating a
// stream, does nothing.
void CSoundStream::Close() {
    if (!m_pStream) return;
    const std::scoped_lock lock(*m_pLink);
    // The callbacks go before the disconnect, because the end of the stream would otherwise look
    // like a loss and reach m_onLost.
    pa_stream_set_state_callback(m_pStream, nullptr, nullptr);
    pa_stream_set_read_callback(m_pStream, nullptr, nullptr);
    pa_stream_set_write_callback(m_pStream, nullptr, nullptr);
    if (m_deviceListener) m_pLink->RemoveDeviceListener(*m_deviceListener);
    // A pending lookup holds a bare pointer to this object, so it is cancelled before the
    // reference to it is given up.
    for (pa_operation* lookup : m_listLookup) {
        pa_operation_cancel(lookup);
        pa_operation_unref(lookup);
    }
    m_listLookup.clear();
    pa_stream_disconnect(m_pStream);
    pa_stream_unref(m_pStream);
    m_pStream = nullptr;
}

// A stream that fails before it was ever ready is reported by Open's result alone; m_onLost is for
// losses after that. Wake runs on every change, since Open may be waiting for it.
void CSoundStream::OnStateChange() {
    const pa_stream_state_t state = pa_stream_get_state(m_pStream);
    if (state == PA_STREAM_READY) {
        m_bWasReady = true;
    } else if (!PA_STREAM_IS_GOOD(state)) {
        m_lostBy = m_pLink->LastError();
        if (m_bWasReady && m_onLost) m_onLost(m_lostBy);
    }
    m_pLink->Wake();
}

// Asks what the new device is, so that the stream goes back when it is its own.
void CSoundStream::OnDeviceAdded(SoundDirection direction, std::uint32_t index) {
    // Outputs and inputs are numbered separately, so an index means nothing without its direction.
    // A stream that is not ready has no place to be moved from.
    if (direction != m_direction || pa_stream_get_state(m_pStream) != PA_STREAM_READY) return;
    // Finished lookups are released here, at the next new device, which keeps the list from
    // growing with every device plugged in.
    std::erase_if(m_listLookup, [](pa_operation* lookup) {
        const bool done = pa_operation_get_state(lookup) != PA_OPERATION_RUNNING;
        if (done) pa_operation_unref(lookup);
        return done;
    });
    // The library calls once with the device and once more with null to mark the end. Being
    // generic, this serves both sink and source details.
    static constexpr auto found = [](pa_context*, const auto* info, int, void* self) {
        if (info) static_cast<CSoundStream*>(self)->ReturnTo(info->name);
    };
    pa_operation* lookup = direction == SoundDirection::Output
                               ? pa_context_get_sink_info_by_index(
                                     m_pLink->Context(), index,
                                     [](pa_context* context, const pa_sink_info* info, int last, void* self) {
                                         found(context, info, last, self);
                                     },
                                     this)
                               : pa_context_get_source_info_by_index(
                                     m_pLink->Context(), index,
                                     [](pa_context* context, const pa_source_info* info, int last, void* self) {
                                         found(context, info, last, self);
                                     },
                                     this);
    // Kept so that Close can cancel it if the answer is still to come.
    if (lookup) m_listLookup.push_back(lookup);
}

// With "usb" as its own device and "hdmi" as the current one, the stream moves when "usb" appears
// and ignores any other name. It also stays put when it is on "usb" already.
void CSoundStream::ReturnTo(const char* device) {
    const char* current = pa_stream_get_device_name(m_pStream);
    if (m_strDevice != device || (current && m_strDevice == current)) return;
    const std::uint32_t index = pa_stream_get_index(m_pStream);
    // This runs in a callback of the library, which must not wait for the server, so the move is
    // sent without asking for its outcome.
    pa_operation* move =
        m_direction == SoundDirection::Output
            ? pa_context_move_sink_input_by_name(m_pLink->Context(), index, device, nullptr, nullptr)
            : pa_context_move_source_output_by_name(m_pLink->Context(), index, device, nullptr, nullptr);
    if (move) pa_operation_unref(move);
}

// Nothing resets m_lostBy, so a lost stream stays lost and a new one has to be opened.
SoundError CSoundStream::Health() const {
    return m_lostBy;
}

// The check and the request share one lock, so a loss cannot slip in between them.
SoundError CSoundStream::SetPaused(bool paused) {
    const std::scoped_lock lock(*m_pLink);
    if (const SoundError error = Health()) return error;
    return m_pLink->Ask(
        [&](auto callback, void* answer) { return pa_stream_cork(m_pStream, paused, callback, answer); });
}

// Flushes the stream's buffers; m_clip and its position are not touched here.
SoundError CSoundStream::Discard() {
    const std::scoped_lock lock(*m_pLink);
    if (const SoundError error = Health()) return error;
    return m_pLink->Ask([&](auto callback, void* answer) { return pa_stream_flush(m_pStream, callback, answer); });
}

CCaptureStream::CCaptureStream(std::shared_ptr<CPulseLink> link, const T_SOUND_FORMAT& format, SoundRole role,
                               Listener listener)
    : CSoundStream(std::move(link), format, SoundDirection::Input, role), m_onSound(std::move(listener.onSound)) {
    // m_onLost belongs to the base class, so it cannot stand in the initializer list. Both
    // listeners are in place before Connect can cause a callback.
    m_onLost = std::move(listener.onLost);
}

// A fragment holds 20 ms: for 16-bit mono at 16000 Hz, 320 frames or 640 bytes.
SoundError CCaptureStream::Connect(const std::string& id) {
    const pa_buffer_attr buffer{.maxlength = SERVER_DEFAULT,
                                .tlength = SERVER_DEFAULT,
                                .prebuf = SERVER_DEFAULT,
                                .minreq = SERVER_DEFAULT,
                                .fragsize = BytesIn(m_format, CAPTURE_PERIOD_MS)};
    return Open("Capture", id, [&](int flags) {
        // Needs the stream that Open has just created, and comes before the connection so that the
        // first sound finds its reader.
        pa_stream_set_read_callback(
            m_pStream, [](pa_stream*, std::size_t, void* self) { static_cast<CCaptureStream*>(self)->OnReadable(); },
            this);
        return pa_stream_connect_record(m_pStream, id.c_str(), &buffer, static_cast<pa_stream_flags_t>(flags));
    });
}

// Empties the buffer in one go, as a single call may stand for several fragments. A size of 0
// means that nothing is left.
void CCaptureStream::OnReadable() {
    const void* data = nullptr;
    std::size_t size = 0;
    while (pa_stream_peek(m_pStream, &data, &size) == 0 && size > 0) {
        // The view points into the library's buffer and ends with the drop below, so a listener
        // must copy what it keeps.
        if (data)  // else a hole: sound that the server had to throw away
            m_onSound({static_cast<const std::uint8_t*>(data), size});
        // A hole has to be dropped too, or the next peek would return it again.
        pa_stream_drop(m_pStream);
    }
}

CPlaybackStream::CPlaybackStream(std::shared_ptr<CPulseLink> link, const T_SOUND_FORMAT& format, SoundRole role)
    : CSoundStream(std::move(link), format, SoundDirection::Output, role) {}

// For 16-bit stereo at 48000 Hz the target is 120 ms, or 23040 bytes, and a request 40 ms, or 7680
// bytes.
SoundError CPlaybackStream::Connect(const std::string& id) {
    // The server keeps two requests' worth in the stream and gives the device half of the rest. It takes writes far
    // beyond this target, and starts with the first frame, so the caller alone decides how much sound is in hand.
    const pa_buffer_attr buffer{.maxlength = SERVER_DEFAULT,
                                .tlength = BytesIn(m_format, 2 * (PLAYBACK_REQUEST_MS + PLAYBACK_PERIOD_MS)),
                                .prebuf = static_cast<std::uint32_t>(m_format.FrameBytes()),
                                .minreq = BytesIn(m_format, PLAYBACK_REQUEST_MS),
                                .fragsize = SERVER_DEFAULT};
    return Open("Playback", id, [&](int flags) {
        return pa_stream_connect_playback(m_pStream, id.empty() ? nullptr : id.c_str(), &buffer,
                                          static_cast<pa_stream_flags_t>(flags), nullptr, nullptr);
    });
}

// Needs the link's lock. Without a function to free the data the library copies it, so the view
// need not outlive the call.
SoundError CPlaybackStream::Send(ByteView sound) {
    if (const SoundError error = Health()) return error;
    if (pa_stream_write(m_pStream, sound.data(), sound.size(), nullptr, 0, PA_SEEK_RELATIVE) < 0)
        return m_pLink->LastError();
    return SOUND_OK;
}

// The lock is taken here and not in Send, because FeedClip also calls Send from the write
// callback, where it is held already.
SoundError CPlaybackStream::Write(ByteView sound) {
    const std::scoped_lock lock(*m_pLink);
    return Send(sound);
}

SoundError CPlaybackStream::PlayClip(Bytes clip, bool loop) {
    const std::scoped_lock lock(*m_pLink);
    if (const SoundError error = Health()) return error;
    m_clip = std::move(clip);
    // The library takes whole frames only: with 4-byte frames, a clip of 10 bytes is cut to 8.
    m_clip.resize(m_clip.size() - m_clip.size() % m_format.FrameBytes());
    m_nClipPosition = 0;
    m_bLoop = loop;
    pa_stream_set_write_callback(
        m_pStream,
        [](pa_stream*, std::size_t room, void* self) { static_cast<CPlaybackStream*>(self)->FeedClip(room); }, this);
    // Fills the room there is now; the callback takes over when the server asks for more.
    return FeedClip(pa_stream_writable_size(m_pStream));
}

// With a looped clip of 600 bytes and room for 1002 in 4-byte frames, it sends 600, then 400, and
// stops at position 400. An empty clip ends the loop at once, even when repeating. A clip played
// once leaves the position at its end, so later requests send nothing.
SoundError CPlaybackStream::FeedClip(std::size_t room) {
    room -= room % m_format.FrameBytes();
    while (room > 0 && m_nClipPosition < m_clip.size()) {
        const std::size_t size = std::min(room, m_clip.size() - m_nClipPosition);
        if (const SoundError error = Send(ByteView(m_clip).subspan(m_nClipPosition, size))) return error;
        room -= size;
        m_nClipPosition += size;
        if (m_bLoop && m_nClipPosition == m_clip.size()) m_nClipPosition = 0;
    }
    return SOUND_OK;
}

SoundResult<std::size_t> CPlaybackStream::Backlog() {
    const std::scoped_lock lock(*m_pLink);
    if (const SoundError error = Health()) return {error};
    // The indexes below are only as fresh as the last timing update, so one is asked for first.
    if (const SoundError error = m_pLink->Ask(
            [&](auto callback, void* answer) { return pa_stream_update_timing_info(m_pStream, callback, answer); }))
        return {error};
    const pa_timing_info* timing = pa_stream_get_timing_info(m_pStream);
    if (!timing) return {m_pLink->LastError()};

    // The read index can run past the write index when the stream runs dry; that counts as nothing
    // queued.
    auto queued = static_cast<std::size_t>(std::max<std::int64_t>(timing->write_index - timing->read_index, 0));
    // PipeWire leaves a rest of less than one period unplayed until more follows.
    if (!timing->playing && pa_stream_is_corked(m_pStream) == 0 && queued < m_format.BytesIn(PLAYBACK_REQUEST_MS))
        queued = 0;
    // Adds what FeedClip has yet to send: 7680 queued bytes and a clip of 20000 at position 15000
    // make 12680. For a looped clip this is the rest of the current round.
    return {SOUND_OK, queued + m_clip.size() - m_nClipPosition};
}

// The library confirms a drain only when the queue has played out.
SoundError CPlaybackStream::Drain() {
    const std::scoped_lock lock(*m_pLink);
    if (const SoundError error = Health()) return error;
    return m_pLink->Ask([&](auto callback, void* answer) { return pa_stream_drain(m_pStream, callback, answer); });
}

SoundResult<CPlaybackStream::Volume> CPlaybackStream::GetVolume() {
    const std::scoped_lock lock(*m_pLink);
    if (const SoundError error = Health()) return {error};
    // Zeroed so that a channel count of 0 afterwards shows that no details arrived.
    pa_cvolume levels{};
    const auto keep = [](pa_context*, const pa_sink_input_info* info, int, void* result) {
        if (info) *static_cast<pa_cvolume*>(result) = info->volume;
    };
    if (const SoundError error = m_pLink->Finish(
            pa_context_get_sink_input_info(m_pLink->Context(), pa_stream_get_index(m_pStream), keep, &levels)))
        return {error};
    if (levels.channels == 0) return {m_pLink->LastError()};
    // A mono stream gives its one level for both sides.
    return {SOUND_OK, {FromPulseVolume(levels.values[0]), FromPulseVolume(levels.values[levels.channels > 1 ? 1 : 0])}};
}

SoundError CPlaybackStream::SetVolume(Volume volume) {
    const std::scoped_lock lock(*m_pLink);
    if (const SoundError error = Health()) return error;
    pa_cvolume levels;
    // Starts every channel at the louder level, then sets the first two apart. With six channels,
    // the other four keep the louder one.
    pa_cvolume_set(&levels, m_format.nChannels, ToPulseVolume(std::max(volume.left, volume.right)));
    if (levels.channels > 1) {
        levels.values[0] = ToPulseVolume(volume.left);
        levels.values[1] = ToPulseVolume(volume.right);
    }
    return m_pLink->Ask([&](auto callback, void* answer) {
        return pa_context_set_sink_input_volume(m_pLink->Context(), pa_stream_get_index(m_pStream), &levels, callback,
                                                answer);
    });
}

}  // namespace mirvale

/*
 * Keeps a PulseAudio context on a threaded main loop and turns its asynchronous requests into
 * calls that wait. The callbacks on the loop's thread signal the loop, and WaitUntil() then looks
 * at its condition again, until it holds, the context fails or a timer hangs up. Once connected,
 * the link also subscribes to device events and passes them to its listeners.
 */
#include "platform/sound/PulseLink.h"

#include <mutex>

namespace mirvale {

namespace {

constexpr const char* CLIENT_NAME = "Mirvale";
// As the desktop entry names it, so that the desktop's mixer shows the phone's own picture beside its streams.
constexpr const char* CLIENT_ICON = "mirvale";

// Long enough for a wireless headset to wake up.
constexpr pa_usec_t ANSWER_TIMEOUT = 3 * PA_USEC_PER_SEC;

pa_context* NewContext(pa_threaded_mainloop* loop) {
    // No loop gives no context, which Connect() reports as an error.
    if (!loop) return nullptr;
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, CLIENT_NAME);
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, CLIENT_ICON);
    pa_context* context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop), CLIENT_NAME, properties);
    pa_proplist_free(properties);
    return context;
}

}  // namespace

CPulseLink::CPulseLink() : m_pLoop(pa_threaded_mainloop_new()), m_pContext(NewContext(m_pLoop)) {}

CPulseLink::~CPulseLink() {
    if (!m_pLoop) return;
    // Joins the thread, so the lock must not be held here. Afterwards no callback can run, and the
    // rest needs no lock.
    pa_threaded_mainloop_stop(m_pLoop);
    if (m_pContext) {
        // Disconnecting changes the state and would otherwise call back into a link that is being
        // destroyed.
        pa_context_set_state_callback(m_pContext, nullptr, nullptr);
        pa_context_disconnect(m_pContext);
        pa_context_unref(m_pContext);
    }
    pa_threaded_mainloop_free(m_pLoop);
}

SoundResult<std::shared_ptr<CPulseLink>> CPulseLink::Connect() {
    auto link = std::make_shared<CPulseLink>();
    pa_context* context = link->m_pContext;
    if (!context) return {PA_ERR_INTERNAL};

    // Set before the thread starts, so no change of state is missed and no lock is needed yet.
    pa_context_set_state_callback(
        context, [](pa_context*, void* self) { static_cast<CPulseLink*>(self)->Wake(); }, link.get());
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return {link->LastError()};
    pa_threaded_mainloop_set_name(link->m_pLoop, "sound");
    if (pa_threaded_mainloop_start(link->m_pLoop) < 0) return {PA_ERR_INTERNAL};

    // Declared after `link` and so released first: if connecting fails, the destructor can join
    // the thread.
    const std::scoped_lock lock(*link);
    SoundError error = link->WaitUntil([&] { return pa_context_get_state(context) == PA_CONTEXT_READY; });
    if (error == SOUND_OK) {
        pa_context_set_subscribe_callback(context, OnDeviceEvent, link.get());
        error = link->Ask([&](auto callback, void* answer) {
            return pa_context_subscribe(
                context, static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE),
                callback, answer);
        });
    }
    return {error, error == SOUND_OK ? link : nullptr};
}

CPulseLink::ListenerId CPulseLink::AddDeviceListener(DeviceListener listener) {
    m_mapDeviceListener.emplace(++m_nLastListener, std::move(listener));
    return m_nLastListener;
}

void CPulseLink::RemoveDeviceListener(ListenerId id) {
    m_mapDeviceListener.erase(id);
}

void CPulseLink::OnDeviceEvent(pa_context*, pa_subscription_event_type_t event, std::uint32_t index, void* self) {
    const auto facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    if (facility != PA_SUBSCRIPTION_EVENT_SINK && facility != PA_SUBSCRIPTION_EVENT_SOURCE) return;
    const SoundDirection direction =
        facility == PA_SUBSCRIPTION_EVENT_SINK ? SoundDirection::Output : SoundDirection::Input;
    const auto type = static_cast<pa_subscription_event_type_t>(event & PA_SUBSCRIPTION_EVENT_TYPE_MASK);
    // A listener may remove itself, but no other.
    auto& listeners = static_cast<CPulseLink*>(self)->m_mapDeviceListener;
    // Steps on before the call, because erasing a map entry leaves the other iterators valid.
    for (auto listener = listeners.begin(); listener != listeners.end();) (listener++)->second(direction, type, index);
}

bool CPulseLink::IsAlive() const {
    // Also true while the connection is still being set up; false once it has failed or ended.
    return PA_CONTEXT_IS_GOOD(pa_context_get_state(m_pContext));
}

SoundError CPulseLink::LastError() const {
    // After our own hang-up the context's error would not tell that time ran out.
    if (m_bTimedOut) return PA_ERR_TIMEOUT;
    const int error = pa_context_errno(m_pContext);
    return error == PA_OK ? PA_ERR_UNKNOWN : error;
}

SoundError CPulseLink::WaitUntil(const std::function<bool()>& done) {
    // Runs on the loop's thread. Disconnecting ends the context, whose state callback wakes the
    // waiting thread.
    const auto hangUp = [](pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
        auto* link = static_cast<CPulseLink*>(self);
        link->m_bTimedOut = true;
        pa_context_disconnect(link->m_pContext);
    };
    // One deadline for the whole wait; wake-ups meant for others do not extend it.
    pa_time_event* deadline = pa_context_rttime_new(m_pContext, pa_rtclock_now() + ANSWER_TIMEOUT, hangUp, this);
    while (IsAlive() && !done()) pa_threaded_mainloop_wait(m_pLoop);
    // Left in place, the timer would later hang up on a link that works.
    pa_threaded_mainloop_get_api(m_pLoop)->time_free(deadline);
    return IsAlive() ? SOUND_OK : LastError();
}

SoundError CPulseLink::Finish(pa_operation* request) {
    // The library gives no request when it refuses the call, so there is nothing to wait for or
    // release.
    if (!request) return LastError();
    pa_operation_set_state_callback(
        request, [](pa_operation*, void* self) { static_cast<CPulseLink*>(self)->Wake(); }, this);
    SoundError error = WaitUntil([&] { return pa_operation_get_state(request) != PA_OPERATION_RUNNING; });
    // A cancelled request has stopped running too, but brought no answer.
    if (error == SOUND_OK && pa_operation_get_state(request) == PA_OPERATION_CANCELLED) error = LastError();
    pa_operation_unref(request);
    return error;
}

}  // namespace mirvale

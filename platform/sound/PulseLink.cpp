#include "platform/sound/PulseLink.h"

#include <mutex>

namespace mirvale {

namespace {

constexpr const char* CLIENT_NAME = "Mirvale";

// Long enough for a wireless headset to wake up.
constexpr pa_usec_t ANSWER_TIMEOUT = 3 * PA_USEC_PER_SEC;

}  // namespace

CPulseLink::CPulseLink()
    : m_pLoop(pa_threaded_mainloop_new()),
      m_pContext(m_pLoop ? pa_context_new(pa_threaded_mainloop_get_api(m_pLoop), CLIENT_NAME) : nullptr) {}

CPulseLink::~CPulseLink() {
    if (!m_pLoop) return;
    pa_threaded_mainloop_stop(m_pLoop);
    if (m_pContext) {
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

    pa_context_set_state_callback(
        context, [](pa_context*, void* self) { static_cast<CPulseLink*>(self)->Wake(); }, link.get());
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return {link->LastError()};
    pa_threaded_mainloop_set_name(link->m_pLoop, "sound");
    if (pa_threaded_mainloop_start(link->m_pLoop) < 0) return {PA_ERR_INTERNAL};

    const std::scoped_lock lock(*link);
    const SoundError error = link->WaitUntil([&] { return pa_context_get_state(context) == PA_CONTEXT_READY; });
    return {error, error == SOUND_OK ? link : nullptr};
}

bool CPulseLink::IsAlive() const {
    return PA_CONTEXT_IS_GOOD(pa_context_get_state(m_pContext));
}

SoundError CPulseLink::LastError() const {
    if (m_bTimedOut) return PA_ERR_TIMEOUT;
    const int error = pa_context_errno(m_pContext);
    return error == PA_OK ? PA_ERR_UNKNOWN : error;
}

SoundError CPulseLink::WaitUntil(const std::function<bool()>& done) {
    const auto hangUp = [](pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
        auto* link = static_cast<CPulseLink*>(self);
        link->m_bTimedOut = true;
        pa_context_disconnect(link->m_pContext);
    };
    pa_time_event* deadline = pa_context_rttime_new(m_pContext, pa_rtclock_now() + ANSWER_TIMEOUT, hangUp, this);
    while (IsAlive() && !done()) pa_threaded_mainloop_wait(m_pLoop);
    pa_threaded_mainloop_get_api(m_pLoop)->time_free(deadline);
    return IsAlive() ? SOUND_OK : LastError();
}

SoundError CPulseLink::Finish(pa_operation* request) {
    if (!request) return LastError();
    pa_operation_set_state_callback(
        request, [](pa_operation*, void* self) { static_cast<CPulseLink*>(self)->Wake(); }, this);
    SoundError error = WaitUntil([&] { return pa_operation_get_state(request) != PA_OPERATION_RUNNING; });
    if (error == SOUND_OK && pa_operation_get_state(request) == PA_OPERATION_CANCELLED) error = LastError();
    pa_operation_unref(request);
    return error;
}

}  // namespace mirvale

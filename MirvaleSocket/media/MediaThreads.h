// How a socket reaches the threads that play, show and save what it receives.
#pragma once

#include <functional>
#include <memory>
#include <variant>

#include "MirvaleSocket/media/MediaRecord.h"
#include "platform/MessageThread.h"

namespace mirvale {

// A thread's queue as a socket holds it. It falls empty with the thread object, so the two may die in either order.
template <class Message>
using ThreadInlet = std::weak_ptr<CMessageThread<Message>>;

// An empty one for no thread.
template <class Thread>
auto InletOf(const Thread* thread) {
    return thread ? thread->Inlet() : decltype(thread->Inlet()){};
}

// Shows how far a frame recording has got. Called on the recording thread.
using ProgressText = std::function<void(Text)>;

// What a frame-recording thread is posted: the record, and what the thread needs to know of its socket.
struct RecordToSave {
    std::variant<T_AUDIO, T_IMAGE> record;
    int channel = -1;
    ProgressText progress;
};

}  // namespace mirvale

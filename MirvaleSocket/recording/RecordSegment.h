// A recording is cut into segments, and each becomes one video file. Here is what the recorder thread's stages tell
// each other about one, and where its files lie.
#pragma once

#include <array>
#include <ctime>

#include "MirvaleSocket/recording/RecordSink.h"
#include "platform/Files.h"

namespace mirvale {

inline constexpr std::array RECORD_STREAMS{RECORD_STREAM_AUDIO_RECV, RECORD_STREAM_AUDIO_SEND, RECORD_STREAM_IMAGE_RECV,
                                           RECORD_STREAM_IMAGE_SEND};
inline constexpr std::array SOUND_STREAMS{RECORD_STREAM_AUDIO_RECV, RECORD_STREAM_AUDIO_SEND};

template <class T>
using PerStream = std::array<T, RECORD_STREAMS.size()>;

constexpr bool IsSound(RecordStream stream) {
    return stream == RECORD_STREAM_AUDIO_RECV || stream == RECORD_STREAM_AUDIO_SEND;
}

constexpr bool IsReceived(RecordStream stream) {
    return stream == RECORD_STREAM_AUDIO_RECV || stream == RECORD_STREAM_IMAGE_RECV;
}

// The start of a recording.
struct T_RECORD_REQUEST {
    std::time_t time = 0;
    PerStream<bool> streams{};  // at most one of the two picture streams
    Path baseFolder;            // for the finished files
    Path tmpFolder;             // for their parts
};

struct RecordSegment {
    std::string name;
    Path baseFolder;
    Path tmpFolder;
    PerStream<bool> streams{};
    PerStream<int> steps{};  // of each stream's grid; known when the segment closes

    bool HasPictures() const { return streams[RECORD_STREAM_IMAGE_RECV] || streams[RECORD_STREAM_IMAGE_SEND]; }

    // The video or the WAVE file that `stream` is written to.
    Path PartPath(RecordStream stream) const {
        if (!IsSound(stream)) return VideoPath();
        return tmpFolder / ((IsReceived(stream) ? 'R' : 'S') + name + ".wav");
    }
    Path VideoPath() const { return tmpFolder / ('I' + name + ".avi"); }
    std::string FileName() const { return name + ".avi"; }
};

}  // namespace mirvale

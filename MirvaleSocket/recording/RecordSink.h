// Where the sound and picture channels hand their copies while a call is recorded. They call it on the UI thread.
#pragma once

#include "MirvaleSocket/signalling/ControlRecord.h"

namespace mirvale {

enum RecordStream : std::uint8_t {
    RECORD_STREAM_AUDIO_RECV = 0,  // the peer's sound, decoded
    RECORD_STREAM_AUDIO_SEND = 1,  // our own sound before coding
    RECORD_STREAM_IMAGE_RECV = 2,  // the peer's JPEG pictures
    RECORD_STREAM_IMAGE_SEND = 3,  // our own JPEG pictures
};

struct T_RECORD_HEAD {
    std::uint16_t magic = MAGIC_RECORD;
    Kind kind = KIND_ENQ;
    RecordStream stream{};
    std::uint32_t time = 0;  // Milliseconds, never 0. A received stream is on the peer's clock.
};

// One block of sound or one picture.
struct RecordCopy {
    T_RECORD_HEAD header;
    Bytes data;
};

class CRecordSink {
public:
    virtual ~CRecordSink() = default;

    // Asked before each copy is made, so a call that is not recorded pays nothing.
    virtual bool WantsCopies(RecordStream stream) const = 0;

    // WM_RECORD_SEND. Must not block.
    virtual void PostCopy(RecordCopy copy) = 0;
};

}  // namespace mirvale

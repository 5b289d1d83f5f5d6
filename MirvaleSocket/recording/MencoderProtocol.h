// What the recorder thread and the recorder process say to each other. A request is a 16-byte header and a payload; its
// reply is a header alone.
#pragma once

#include <optional>

#include "MirvaleSocket/signalling/ControlRecord.h"
#include "platform/Files.h"

namespace mirvale {

inline constexpr Text RECORD_PIPE_NAME = "KelvorRecordPipe";
inline constexpr Text FFMPEG_NAME = "ffmpeg";

enum MencoderCommand : std::uint8_t {
    MENCODER_RESET = 0,      // forget the open jobs
    MENCODER_TERMINATE = 1,  // end the process
    MENCODER_OPEN = 2,       // payload: a command line and a 0 byte; the reply names the new job
    MENCODER_APPEND = 3,     // payload: one JPEG picture
    MENCODER_CLOSE = 4,      // complete the job's file
};

struct T_MENCODER_HEAD {
    Kind kind = KIND_ENQ;
    MencoderCommand command{};
    std::uint32_t job = 0;
    std::uint32_t length = 0;  // of the payload
};

Bytes WriteMencoderHead(const T_MENCODER_HEAD& head);
// Nothing when the tag or the magic is wrong. The kind and the command may be any byte.
std::optional<T_MENCODER_HEAD> ReadMencoderHead(ByteView bytes);

// What an open request asks for.
struct VideoOrder {
    int width = 320;
    int height = 240;
    int framesPerSecond = 5;
    std::string codec = "msmpeg4v2";
    Path output;

    bool operator==(const VideoOrder&) const = default;
};

// The path travels as the file system spells it, since code page 932 cannot name every folder. It is not escaped: it
// runs to the last quote of the line.
Bytes WriteOpenRequest(const VideoOrder& order);
std::optional<VideoOrder> ParseOpenRequest(ByteView payload);

}  // namespace mirvale

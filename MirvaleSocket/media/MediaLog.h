// The error lines that several of the media classes write. Each gives false, for its caller to return.
#pragma once

#include "MirvaleSocket/media/MediaSocket.h"
#include "shared/Log.h"

namespace mirvale {

inline bool LogEngineError(Text step, Text message, std::optional<Text> detail = std::nullopt) {
    WriteLogERR("CTelephone", step, message, detail);
    return false;
}

inline bool LogSendError(Text where, Text step, int error) {
    WriteLogERR(where, step, "Send Error.", Format("GetLastError is %d", error));
    return false;
}

inline bool LogEngineSendError(Text step, const CMediaSocket& socket) {
    return LogSendError("CTelephone", step, socket.LastError());
}

inline bool LogUnknownCommand(Text where, Text step, std::uint8_t command) {
    WriteLogERR(where, step, "Command not found.", Format("Command code is %02xH", command));
    return false;
}

}  // namespace mirvale

// The main window's download of a small file, such as the gateway list. A blocking wait of the UI thread.
#pragma once

#include <string>

#include "platform/Clock.h"
#include "platform/Files.h"

namespace mirvale {

// The results of HttpGetFile; a positive one is the number of a network error.
constexpr int HTTP_GET_OK = 0;
constexpr int HTTP_GET_BAD_URL = -1;
constexpr int HTTP_GET_BAD_STATUS = -2;
constexpr int HTTP_GET_FILE_ERROR = -4;

// Replaces `target` by the whole body, or leaves it alone. `errorText` describes a file error or a network error.
int HttpGetFile(CClock& clock, Text url, const Path& target, std::string& errorText);

}  // namespace mirvale

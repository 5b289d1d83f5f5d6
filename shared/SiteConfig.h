// What a site sets for all its users: the ini file beside the executable, read anew at every call. Any thread.
#pragma once

#include <string>

#include "platform/Files.h"

namespace mirvale {

Path GetLogIniPath();

// Section LOGFILE.
int GetEnableLogFile();
std::string GetLogFileName();
int GetLogFileMaxCount();

// Section SERVICE: BANNER_HOST, GATEWAY_LIST_URL, BOOK_KEY, STRING_KEY.
std::string GetServiceValue(Text key, Text fallback = {});

}  // namespace mirvale

#include "shared/SiteConfig.h"

#include "platform/IniFile.h"
#include "shared/Paths.h"

namespace mirvale {
namespace {

std::string GetLogValue(Text key, Text fallback) {
    return CIniFile(GetLogIniPath()).Get("LOGFILE", key, fallback);
}

}  // namespace

Path GetLogIniPath() {
    return GetModulePath().concat(".ini");
}

int GetEnableLogFile() {
    return LeadingInt(GetLogValue("ENABLE_LOGFILE", "1"));
}

std::string GetLogFileName() {
    return GetLogValue("LOGFILE_NAME", "");
}

int GetLogFileMaxCount() {
    return LeadingInt(GetLogValue("LOGFILE_MAX_COUNT", "300"));
}

std::string GetServiceValue(Text key, Text fallback) {
    return CIniFile(GetLogIniPath()).Get("SERVICE", key, fallback);
}

}  // namespace mirvale

#include "MirvaleSocket/recording/TimingLog.h"

#include "MirvaleSocket/directory/HostHelpers.h"
#include "shared/Settings.h"

namespace mirvale {

void LogOutput(const CClock& clock, Text stage) {
    std::string line = FormatLocalTime(clock.WallTime(), "%Y/%m/%d %H:%M:%S\t");
    line.append(stage).append(Format(" :\t%d\n", static_cast<int>(clock.Now().count())));
    AppendToFile(GetLogFolder(GetDataFolderPath()) / "Mirvale2RecordTime.log", AsBytes(line));
}

}  // namespace mirvale

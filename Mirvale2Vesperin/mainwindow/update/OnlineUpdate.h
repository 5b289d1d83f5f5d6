// The check for a newer version at every start: it asks the first update server and the user, downloads the files,
// moves them into place and hands over to the updater. A blocking procedure of the UI thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Files.h"

namespace mirvale {

class COnlineUpdate {
public:
    struct Owner {
        // URL prefixes that end with a slash.
        std::function<std::vector<std::string>()> loadServerList;
        // True for Yes.
        std::function<bool(Text caption, Text question)> ask;
        // Ends the program once its start-up has finished.
        Task postExit;
    };

    // `program` is the running executable: its name is the folder on the server, its folder takes the program files.
    COnlineUpdate(CClock& clock, Path program, Path dataFolder, Owner owner);

    // The running version is the stored APP_VERSION. True when the program is to end for the updater.
    bool ProcVersionUpdate();

    // Stores the file in `folder` under the name that follows the URL's last slash.
    bool ProcFileLoad(const std::string& url, const Path& folder);

private:
    std::optional<std::vector<std::string>> ReadLines(const std::string& url, Millis limit);
    bool StageFiles(const std::string& baseUrl, const std::vector<std::string>& fileList);
    bool DownloadFiles(const std::string& baseUrl, const std::vector<std::string>& fileList, const Path& downloads);

    CClock& m_clock;
    Path m_program;
    Path m_dataFolder;
    Owner m_owner;
};

}  // namespace mirvale

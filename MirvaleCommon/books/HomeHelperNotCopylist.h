// Copies of home-helper files that are still to be made, say because the server's folder was out of reach. The list
// saves itself after each change and gives a copy up after the month that follows. One thread at a time.
#pragma once

#include <vector>

#include "platform/Clock.h"
#include "platform/Files.h"

namespace mirvale {

struct T_HOMEHELPER_NOT_COPY_INFO {
    std::string strMonth;  // "201703"
    Path source;
    Path destination;
};

class CFileHomeHelperNotCopylist {
public:
    explicit CFileHomeHelperNotCopylist(const CClock& clock = SystemClock()) : m_clock(clock) {}

    // Appends the entries of the file. The list is saved at `path` from now on, even when there is no file yet.
    bool Load(const Path& path);

    // Unless that source is listed already. Gives the number of entries.
    int Add(const Path& source, const Path& destination);

    // Tries every copy, and forgets those whose source is gone. Gives the number of entries left.
    int Copy();

    // Deletes the .csv files of months before the previous one, from a folder or from the folder of a .csv file.
    void OldFileDelete(const Path& path) const;

    // The oldest month that is kept, as year * 100 + month.
    int GetYukoMonth() const;

protected:
    bool Save() const;
    static bool SetReadOnly(const Path& path, bool readOnly);

private:
    static bool CopyOver(const Path& source, const Path& destination);

    const CClock& m_clock;
    Path m_path;
    std::vector<T_HOMEHELPER_NOT_COPY_INFO> m_arrInfo;
};

}  // namespace mirvale

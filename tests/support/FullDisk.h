// While one lives, no file of this process grows past `room` bytes: writes fail as they do on a full disk.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace mirvale::test {

class CFullDisk {
public:
    explicit CFullDisk(rlim_t room) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        const rlimit limit{room, m_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    CFullDisk(const CFullDisk&) = delete;
    CFullDisk& operator=(const CFullDisk&) = delete;
    ~CFullDisk() { setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    rlimit m_old{};
};

}  // namespace mirvale::test

/*
 * Reads from the kernel how much CPU time and memory a process and its direct children use. For
 * memory, the resident pages of that family and of its neighbours are listed from /proc, and each
 * page of a file is split among its mappings. CPU time is the sum of the members' process clocks.
 * The children are looked up anew on each call, so two readings compare only if the family stayed
 * the same in between.
 */
#include "bench/system/Usage.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "platform/Descriptor.h"
#include "platform/Files.h"

namespace mirvale::bench {
namespace {

// The flags of an entry of /proc/<pid>/pagemap. Unlike the frame number, they need no privilege.
constexpr std::uint64_t PAGE_PRESENT = 1ULL << 63;
// The kernel also sets this for shared anonymous memory. It is clear for a private copy of a
// file's page, made when a process writes to it.
constexpr std::uint64_t PAGE_OF_FILE = 1ULL << 61;

// Identifies a page across processes: two mappings of the same part of a file give equal values,
// whatever their addresses.
struct FilePage {
    std::string device;
    std::uint64_t inode = 0;
    std::uint64_t number = 0;

    // The analyser takes the 0 that a defaulted comparison is measured against for a null pointer.
    auto operator<=>(const FilePage&) const = default;  // NOLINT(modernize-use-nullptr)
};

struct ResidentPages {
    std::size_t anonymous = 0;
    std::vector<FilePage> ofFiles;
};

Path ProcFile(int pid, const char* name) {
    return Path("/proc") / std::to_string(pid) / name;
}

std::vector<int> WithChildren(int pid) {
    std::vector<int> family = ChildrenOf(pid);
    family.push_back(pid);
    return family;
}

void AddResidentPages(int pid, ResidentPages& pages) {
    const std::uint64_t pageSize = getpagesize();
    const CDescriptor pagemap(open(ProcFile(pid, "pagemap").c_str(), O_RDONLY | O_CLOEXEC));
    if (!pagemap) throw std::runtime_error("cannot read the page map of process " + std::to_string(pid));

    std::ifstream maps(ProcFile(pid, "maps"));
    for (std::string line; std::getline(maps, line);) {
        std::uint64_t begin = 0;
        std::uint64_t end = 0;
        std::uint64_t offset = 0;
        char dash = 0;
        std::string rights;
        FilePage page;
        // Addresses and offset are hexadecimal but the inode is decimal, hence the switch before
        // it. The device, such as 08:01, is read as text.
        std::istringstream(line) >> std::hex >> begin >> dash >> end >> rights >> offset >> page.device >> std::dec >>
            page.inode;

        std::vector<std::uint64_t> entries((end - begin) / pageSize);
        constexpr std::size_t ENTRY = sizeof entries[0];
        // The page map holds one entry per virtual page: with pages of 4096 bytes, the mapping
        // 1000-4000 has three, starting at byte 8. Entries that a short read leaves out stay 0 and
        // count as absent.
        if (pread(pagemap.Get(), entries.data(), entries.size() * ENTRY, begin / pageSize * ENTRY) < 0) continue;
        page.number = offset / pageSize;
        for (const std::uint64_t entry : entries) {
            if ((entry & PAGE_PRESENT) && (entry & PAGE_OF_FILE)) pages.ofFiles.push_back(page);
            if ((entry & PAGE_PRESENT) && !(entry & PAGE_OF_FILE)) ++pages.anonymous;
            // Advances past absent pages too, to stay in step with the file.
            ++page.number;
        }
    }
}

}  // namespace

std::vector<int> ChildrenOf(int pid) {
    std::vector<int> children;
    for (const Path& folder : std::filesystem::directory_iterator("/proc")) {
        // "<pid> (<name>) <state> <parent> ...", where the name may hold anything.
        const Bytes content = ReadFile(folder / "stat").value_or(Bytes());
        const std::string status(AsChars(content));
        char state = 0;
        int parent = 0;
        // The last parenthesis ends the name, so "42 (a) b) S 7" gives state S and parent 7. An
        // entry without a readable stat leaves the parent at 0.
        std::istringstream(status.substr(status.rfind(')') + 1)) >> state >> parent;
        if (parent == pid && state != 'Z') children.push_back(std::stoi(status));
    }
    return children;
}

std::string ProcessName(int pid) {
    // Stays empty if the process has gone. The kernel cuts names to 15 characters, so longer ones
    // never match in full.
    std::string name;
    std::getline(std::ifstream(ProcFile(pid, "comm")), name);
    return name;
}

std::chrono::nanoseconds CpuTime(int pid) {
    std::chrono::nanoseconds total{};
    for (const int member : WithChildren(pid)) {
        clockid_t clock = 0;
        timespec time{};
        if (clock_getcpuclockid(member, &clock) != 0 || clock_gettime(clock, &time) != 0) {
            throw std::runtime_error("cannot read the CPU time of process " + std::to_string(member));
        }
        total += std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
    }
    return total;
}

double MegabytesAmong(int pid, const std::vector<int>& neighbours) {
    ResidentPages own;
    for (const int member : WithChildren(pid)) AddResidentPages(member, own);
    // Starting from the family's own pages gives each of them a count of at least 1 below. The
    // neighbours must not include the family, or its pages would count twice.
    ResidentPages all = own;
    for (const int neighbour : neighbours) AddResidentPages(neighbour, all);

    std::map<FilePage, int> users;
    for (const FilePage& page : all.ofFiles) ++users[page];
    auto share = static_cast<double>(own.anonymous);
    // The count is of mappings, not processes: a page mapped once each by the phone, its child and
    // one neighbour has three, and the family is charged 2/3 of it.
    for (const FilePage& page : own.ofFiles) share += 1.0 / users[page];
    return share * getpagesize() / 1e6;
}

}  // namespace mirvale::bench

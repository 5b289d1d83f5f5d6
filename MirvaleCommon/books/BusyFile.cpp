/*
 * Repeats an attempt on a shared file until it succeeds or the attempts run out.
 */
#include "MirvaleCommon/books/BusyFile.h"

#include "shared/Paths.h"

namespace mirvale {
namespace {

template <class Attempt>
auto Retry(CClock& clock, Attempt attempt) {
    for (int number = 1;; ++number) {
        auto result = attempt();
        // The last failure returns without a pause, so five attempts wait 200 ms at most.
        if (result || number == FILE_ATTEMPTS) return result;
        clock.Sleep(FILE_RETRY_PAUSE);
    }
}

}  // namespace

std::optional<CLockedFile> OpenBusyFile(const Path& path, CLockedFile::IfMissing ifMissing, CClock& clock) {
    return Retry(clock, [&] { return CLockedFile::TryOpen(path, ifMissing); });
}

bool WriteBusyFile(const Path& path, std::span<const std::string> lines, Continuation reader, CClock& clock) {
    return Retry(clock, [&] {
        // The lock lasts until WriteLines is done. A missing file cannot be locked but may be
        // written.
        const std::optional<CLockedFile> held = CLockedFile::TryOpen(path, CLockedFile::IfMissing::Fail);
        return (held || PathIsMissing(path)) && WriteLines(path, lines, reader);
    });
}

}  // namespace mirvale

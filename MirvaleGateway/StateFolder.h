// What the gateway learns as it runs and keeps across a restart, in a folder that only it may read: the addresses from
// which each user has logged in, and the passwords that it has stored anew. For the gateway's thread.
#pragma once

#include <map>

#include "MirvaleGateway/services/LoginThrottle.h"
#include "platform/Files.h"

namespace mirvale {

// A password hash that is stored anew, in place of the one that the accounts file has for the address: it counts while
// the file still has that one.
struct Rehash {
    std::string before;
    std::string after;
};
using Rehashes = std::map<std::string, Rehash, std::less<>>;  // by address

class CStateFolder {
public:
    // Creates the folder when it is missing; throws std::runtime_error when that fails.
    explicit CStateFolder(Path folder);

    // What cannot be read is forgotten: it is only what the gateway learnt.
    std::vector<KnownSource> ReadKnownSources() const;
    Rehashes ReadRehashes() const;
    // Each line in the log when it fails.
    void Write(const std::vector<KnownSource>& known) const;
    void Write(const Rehashes& rehashes) const;

private:
    Path m_folder;
};

}  // namespace mirvale

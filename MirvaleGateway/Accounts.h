// The users of a site. Their file is UTF-8 text with one account a line: address, name and password hash, between tabs.
// What cannot be done throws std::runtime_error, with a line for the administrator.
#pragma once

#include <map>

#include "MirvaleGateway/StateFolder.h"
#include "platform/Files.h"
#include "platform/server/PasswordHash.h"

namespace mirvale {

struct Account {
    std::string name;
    CPasswordHash password;
};

// By address.
using Accounts = std::map<std::string, Account, std::less<>>;

// Adds the account, or replaces the one of that address; creates the file when it is missing.
void StoreAccount(const Path& path, const std::string& address, Account account);

// The file as a running gateway sees it, on the gateway's thread.
class CAccountFile {
public:
    // Starts with the lines that can be used and logs each other one with its number; throws when the file cannot be
    // read.
    explicit CAccountFile(Path path);

    // Follows changes to the file. While it is unreadable, or has no line that can be used, the last good accounts stay
    // in force.
    const Accounts& Current();
    // Reads the file now, changed or not, and says so in the log.
    void Reread();

    // Where a hash is stored anew, the new one counts while the file still has the one it replaces.
    void SetRehashes(Rehashes rehashes);
    // False when the file no longer has `before` for the address.
    bool StoreAnew(const std::string& address, const CPasswordHash& before, const CPasswordHash& after);
    // Those that still count.
    const Rehashes& CurrentRehashes() const { return m_rehashes; }

private:
    void ApplyRehashes();

    using Stamp = std::pair<std::filesystem::file_time_type, std::uintmax_t>;
    Stamp ReadStamp() const;

    Path m_path;
    Stamp m_stamp;
    Accounts m_accounts;
    Rehashes m_rehashes;
};

}  // namespace mirvale

#include "MirvaleGateway/Accounts.h"

#include <algorithm>
#include <functional>
#include <sstream>

#include "MirvaleGateway/Log.h"
#include "shared/Strings.h"

namespace mirvale {
namespace {

// A search result is "address,name", which a phone cuts at the commas that are not between double quotes.
void CheckFields(Text address, Text name) {
    const auto isUnfit = [](unsigned char byte) { return byte < ' ' || byte == '"'; };
    if (address.empty() || address.find(',') != Text::npos || std::ranges::any_of(address, isUnfit)) {
        throw std::runtime_error("an address must not be empty or hold commas, double quotes or control characters");
    }
    if (Trim(name).empty() || std::ranges::any_of(name, isUnfit)) {
        throw std::runtime_error("a name must not be empty or hold double quotes or control characters");
    }
}

void AddLine(Accounts& accounts, Text line) {
    const std::vector<std::string> fields = SplitQuotedString(line, '\t');
    if (fields.size() != 3) throw std::runtime_error("expected address, name and password hash, with tabs between");
    CheckFields(fields[0], fields[1]);
    const std::optional<CPasswordHash> password = CPasswordHash::Parse(fields[2]);
    if (!password) throw std::runtime_error("the password hash is damaged");
    if (!accounts.emplace(fields[0], Account{fields[1], *password}).second) {
        throw std::runtime_error(fields[0] + " is listed twice");
    }
}

// Each line that cannot be used goes to `onBadLine`; without one, the first such line throws.
Accounts LoadAccounts(const Path& path, const std::function<void(const std::string&)>& onBadLine = {}) {
    const std::optional<Bytes> content = ReadFile(path);
    if (!content) throw std::runtime_error("cannot read " + path.string());

    Accounts accounts;
    std::istringstream lines{std::string(AsChars(*content))};
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        try {
            if (!Trim(line).empty()) AddLine(accounts, line);
        } catch (const std::runtime_error& fault) {
            const std::string report = Format("%s, line %d: %s", path.c_str(), number, fault.what());
            if (!onBadLine) throw std::runtime_error(report);
            onBadLine(report);
        }
    }
    return accounts;
}

}  // namespace

void StoreAccount(const Path& path, const std::string& address, Account account) {
    CheckFields(address, account.name);
    // The file itself cannot carry the lock, because it is replaced.
    const CLockedFile turn(path.string() + ".lock", FileAccess::OwnerOnly);
    const bool exists = std::filesystem::exists(path);
    Accounts accounts = exists ? LoadAccounts(path) : Accounts();
    accounts.insert_or_assign(address, std::move(account));

    std::ostringstream content;
    for (const auto& [key, entry] : accounts) {
        content << key << '\t' << entry.name << '\t' << entry.password.ToText() << '\n';
    }
    // A file that a site has given to the gateway's group stays so, but nobody else may read the hashes.
    using std::filesystem::perms;
    CAtomicFile file(path, exists ? FileAccess::Usual : FileAccess::OwnerOnly);
    const perms allowed = perms::owner_read | perms::owner_write | perms::group_read;
    if ((exists && !file.SetPermissions(std::filesystem::status(path).permissions() & allowed)) ||
        !file.Write(AsBytes(content.view())) || !file.Commit()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// A bad line is left out, so that one mistake in a hand-edited file keeps nobody else out, and the gateway, which a
// package upgrade restarts, does not fail on it.
CAccountFile::CAccountFile(Path path) : m_path(std::move(path)), m_stamp(ReadStamp()) {
    m_accounts = LoadAccounts(m_path, [](const std::string& report) { LogLine(report + "; the line is left out"); });
}

const Accounts& CAccountFile::Current() {
    if (ReadStamp() != m_stamp) Reread();
    return m_accounts;
}

void CAccountFile::Reread() {
    m_stamp = ReadStamp();
    try {
        std::vector<std::string> reports;
        Accounts accounts = LoadAccounts(m_path, [&reports](const std::string& report) { reports.push_back(report); });
        // A file with no good line is more likely caught while it is being written than meant.
        if (accounts.empty() && !reports.empty()) throw std::runtime_error(reports.front());
        for (const std::string& report : reports) LogLine(report + "; the line is left out");
        m_accounts = std::move(accounts);
        ApplyRehashes();
        LogLine("read " + Counted(m_accounts.size(), "account") + " from " + m_path.string());
    } catch (const std::runtime_error& fault) {
        LogLine(std::string(fault.what()) + "; the accounts stay as they were");
    }
}

void CAccountFile::SetRehashes(Rehashes rehashes) {
    m_rehashes = std::move(rehashes);
    ApplyRehashes();
}

bool CAccountFile::StoreAnew(const std::string& address, const CPasswordHash& before, const CPasswordHash& after) {
    const auto account = m_accounts.find(address);
    if (account == m_accounts.end() || account->second.password.ToText() != before.ToText()) return false;
    const auto rehash = m_rehashes.find(address);
    m_rehashes.insert_or_assign(
        address, Rehash{rehash == m_rehashes.end() ? before.ToText() : rehash->second.before, after.ToText()});
    account->second.password = after;
    return true;
}

// Those that no longer count are dropped.
void CAccountFile::ApplyRehashes() {
    std::erase_if(m_rehashes, [this](const auto& entry) {
        const auto& [address, rehash] = entry;
        const auto account = m_accounts.find(address);
        if (account == m_accounts.end() || account->second.password.ToText() != rehash.before) return true;
        const std::optional<CPasswordHash> after = CPasswordHash::Parse(rehash.after);
        if (after) account->second.password = *after;
        return !after;
    });
}

CAccountFile::Stamp CAccountFile::ReadStamp() const {
    std::error_code missing;
    return {std::filesystem::last_write_time(m_path, missing), std::filesystem::file_size(m_path, missing)};
}

}  // namespace mirvale

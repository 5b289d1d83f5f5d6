#include "MirvaleGateway/Accounts.h"

#include <algorithm>
#include <iostream>
#include <sstream>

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

Accounts LoadAccounts(const Path& path) {
    const std::optional<Bytes> content = ReadFile(path);
    if (!content) throw std::runtime_error("cannot read " + path.string());

    Accounts accounts;
    std::istringstream lines{std::string(AsChars(*content))};
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        try {
            if (!Trim(line).empty()) AddLine(accounts, line);
        } catch (const std::runtime_error& fault) {
            throw std::runtime_error(Format("%s, line %d: %s", path.c_str(), number, fault.what()));
        }
    }
    return accounts;
}

}  // namespace

void StoreAccount(const Path& path, const std::string& address, Account account) {
    CheckFields(address, account.name);
    // The file itself cannot carry the lock, because it is replaced.
    const CLockedFile turn(path.string() + ".lock", FileAccess::OwnerOnly);
    Accounts accounts = std::filesystem::exists(path) ? LoadAccounts(path) : Accounts();
    accounts.insert_or_assign(address, std::move(account));

    std::ostringstream content;
    for (const auto& [key, entry] : accounts) {
        content << key << '\t' << entry.name << '\t' << entry.password.ToText() << '\n';
    }
    // A site may let the gateway's group read the file, as the packaged service needs; nobody else may.
    using std::filesystem::perms;
    std::error_code missing;
    const perms old = std::filesystem::status(path, missing).permissions();
    const perms kept = (missing ? perms::none : old & perms::group_read) | perms::owner_read | perms::owner_write;
    CAtomicFile file(path, FileAccess::OwnerOnly);
    if (!file.SetPermissions(kept) || !file.Write(AsBytes(content.view())) || !file.Commit()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

CAccountFile::CAccountFile(Path path)
    : m_path(std::move(path)), m_stamp(ReadStamp()), m_accounts(LoadAccounts(m_path)) {}

const Accounts& CAccountFile::Current() {
    const Stamp stamp = ReadStamp();
    if (std::exchange(m_stamp, stamp) == stamp) return m_accounts;
    try {
        m_accounts = LoadAccounts(m_path);
    } catch (const std::runtime_error& fault) {
        std::cerr << "MirvaleGateway: " << fault.what() << "; the accounts stay as they were\n";
    }
    return m_accounts;
}

CAccountFile::Stamp CAccountFile::ReadStamp() const {
    std::error_code missing;
    return {std::filesystem::last_write_time(m_path, missing), std::filesystem::file_size(m_path, missing)};
}

}  // namespace mirvale

/*
 * Keeps user records by address and works out a record's gateway and DNS server each time Lookup
 * hands it out. Setting a host therefore changes no record until its next lookup. The list
 * functions share none of this state: they turn CP932 lines on disk into trimmed text and back.
 */
#include "MirvaleSocket/directory/NameService.h"

#include "MirvaleCommon/books/LineFile.h"
#include "shared/Address.h"
#include "shared/Settings.h"

namespace mirvale {
namespace {

std::optional<std::string> DomainOf(Text address) {
    std::string user;
    std::string domain;
    return SplitAddress(address, user, domain) ? std::optional(domain) : std::nullopt;
}

int LoadList(const Path& path, CNameService::Lines& lines) {
    const std::optional<Lines> stored = ReadLines(path);
    // A readable file without lines gives 0 as well, but it does empty the list.
    if (!stored) return 0;
    lines.clear();
    for (const std::string& line : *stored) lines.emplace_back(Trim(FromCp932(line)));
    return static_cast<int>(lines.size());
}

int SaveList(const Path& path, CNameService::Lines& lines) {
    Lines stored;
    for (const std::string& line : lines) stored.push_back(ToCp932(line));
    // Loading back shows the caller what the file now holds, after the conversion to CP932 and the
    // trimming.
    return WriteLines(path, stored) ? LoadList(path, lines) : 0;
}

}  // namespace

bool CNameService::IsLocalHost(Text address) const {
    // An address without a domain yields no value, which equals no domain text.
    return !m_strDomain.empty() && DomainOf(address) == m_strDomain;
}

void CNameService::SetOverTaklAddress(std::optional<Text> address) {
    m_strOverTalkDomain = address ? DomainOf(*address).value_or(m_strOverTalkDomain) : "";
}

void CNameService::SetAt(Text address, std::shared_ptr<CUserInfo> user) {
    // A null record removes the address, so the map holds no null and the other methods may
    // dereference what they find.
    if (user) {
        m_mapUser[std::string(address)] = std::move(user);
    } else {
        RemoveKey(address);
    }
}

std::shared_ptr<CUserInfo> CNameService::Lookup(Text address) {
    const auto entry = m_mapUser.find(address);
    if (address.empty() || entry == m_mapUser.end()) return nullptr;
    // This writes to the shared record, so whoever already holds it sees the new hosts too.
    Route(address, *entry->second);
    return entry->second;
}

// An address without a domain cannot be placed, so where the domain matters its DNS server stays as it was.
void CNameService::Route(Text address, CUserInfo& user) const {
    const std::optional<std::string> domain = DomainOf(address);
    if (!m_strDomain.empty()) {
        // With the own domain set to "home", an address in "home" or without a domain gets an
        // empty gateway, and one in "away" gets m_strGateway.
        user.m_strGateway = domain && domain != m_strDomain ? m_strGateway : "";
        if (domain) user.m_strDNSServer = m_strDNSServer;
        return;
    }
    user.m_strGateway = m_strGateway;
    // The over-talk split needs both its server and its domain; with either one empty, all users
    // share m_strDNSServer.
    if (m_strOverGatewayServer.empty() || m_strOverTalkDomain.empty()) {
        user.m_strDNSServer = m_strDNSServer;
    } else if (domain) {
        user.m_strDNSServer = domain == m_strOverTalkDomain ? m_strDNSServer : m_strOverGatewayServer;
    }
}

bool CNameService::RemoveKey(Text address) {
    return m_mapUser.erase(std::string(address)) > 0;
}

void CNameService::RemoveAll(bool all) {
    // Erasing comes before marking, or a sweep would remove everybody. An unmarked user survives
    // this sweep and goes in the next, unless the mark is cleared in between.
    std::erase_if(m_mapUser, [all](const auto& entry) { return all || entry.second->m_bSweepMark; });
    for (const auto& [address, user] : m_mapUser) user->m_bSweepMark = true;
}

Path CNameService::GetGatewayListPath() {
    return GetDataFolderPath() / "MirvaleGateway.lst";
}

Path CNameService::GetGatewayListOriginalPath() {
    return GetDataFolderPath() / "MirvaleGatewayOriginal.lst";
}

Path CNameService::GetUpdateServerListPath() {
    return GetDataFolderPath() / "MirvaleUpdate.lst";
}

int CNameService::LoadGatewayList(Lines& lines) {
    return LoadList(GetGatewayListPath(), lines);
}

int CNameService::LoadGatewayListOriginal(Lines& lines) {
    return LoadList(GetGatewayListOriginalPath(), lines);
}

int CNameService::LoadUpdateServerList(Lines& lines) {
    return LoadList(GetUpdateServerListPath(), lines);
}

int CNameService::LoadGatewayListTmp(const Path& path, Lines& lines) {
    return LoadList(path, lines);
}

int CNameService::SaveGatewayList(Lines& lines) {
    return SaveList(GetGatewayListPath(), lines);
}

int CNameService::SaveGatewayListOriginal(Lines& lines) {
    return SaveList(GetGatewayListOriginalPath(), lines);
}

int CNameService::SaveUpdateServerList(Lines& lines) {
    return SaveList(GetUpdateServerListPath(), lines);
}

}  // namespace mirvale

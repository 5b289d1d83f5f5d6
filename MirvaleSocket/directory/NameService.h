// The client's directory: the users that it knows, the hosts through which they are reached, and the lists of gateways
// and update servers in the data folder. Used on the UI thread.
#pragma once

#include <map>
#include <memory>

#include "MirvaleSocket/directory/UserInfo.h"
#include "platform/Files.h"

namespace mirvale {

class CNameService {
public:
    // Records are shared, so one that a handler is working with outlives its removal.
    using UserMap = std::map<std::string, std::shared_ptr<CUserInfo>, std::less<>>;
    using Lines = std::vector<std::string>;

    // Users of this domain are reached without a gateway.
    void SetDomainName(Text domain) { m_strDomain = domain; }
    bool IsLocalHost(Text address) const;

    // Empty while the client is not logged in.
    void SetGateway(Text gateway) { m_strGateway = gateway; }
    std::string GetGateway() const { return m_strGateway; }
    void SetDNSServer(Text server) { m_strDNSServer = server; }
    std::string GetDNSServer() const { return m_strDNSServer; }

    // The server that does address discovery towards users outside the over-talk domain.
    void SetOverGatewayServer(Text server) { m_strOverGatewayServer = server; }
    std::string GetOverGatewayServer() const { return m_strOverGatewayServer; }
    // Takes the over-talk domain from an address, if that has one; std::nullopt empties it.
    void SetOverTaklAddress(std::optional<Text> address);
    std::string GetOverTaklAddress() const { return m_strOverTalkDomain; }

    void SetAt(Text address, std::shared_ptr<CUserInfo> user);
    // Null for an unknown user. A known one's gateway and DNS server are brought up to date.
    std::shared_ptr<CUserInfo> Lookup(Text address);
    bool RemoveKey(Text address);
    // With false it is one sweep: it removes the users that have not been heard from since the last.
    void RemoveAll(bool all);
    UserMap GetUserList() const { return m_mapUser; }

    // Each gives the number of lines, trimmed and empty ones included. A file that cannot be read gives 0 and leaves
    // `lines` as it was.
    static int LoadGatewayList(Lines& lines);
    static int LoadGatewayListOriginal(Lines& lines);
    static int LoadUpdateServerList(Lines& lines);
    static int LoadGatewayListTmp(const Path& path, Lines& lines);

    // Each loads what it has saved back into `lines`. A failure gives 0 and leaves the old file whole.
    static int SaveGatewayList(Lines& lines);
    static int SaveGatewayListOriginal(Lines& lines);
    static int SaveUpdateServerList(Lines& lines);

    static Path GetGatewayListPath();
    static Path GetGatewayListOriginalPath();
    static Path GetUpdateServerListPath();

private:
    void Route(Text address, CUserInfo& user) const;

    std::string m_strDomain;
    std::string m_strGateway;
    std::string m_strDNSServer;
    UserMap m_mapUser;
    std::string m_strOverGatewayServer;
    std::string m_strOverTalkDomain;
};

}  // namespace mirvale

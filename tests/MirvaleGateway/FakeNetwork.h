// Stands in for the sockets and the password threads, so that a service can be fed bytes and nothing happens by itself.
#pragma once

#include <map>

#include "MirvaleGateway/services/PasswordChecker.h"

namespace mirvale::test {

class CFakeNetwork final : public CConnections, public CPasswordChecker {
public:
    ConnectionId Connect(CStreamService& service, const std::string& sourceHost = "192.0.2.1") {
        m_mapOpen.emplace(++m_nLastId, Line{&service});
        service.OnAccept(m_nLastId, {sourceHost, 50000});
        return m_nLastId;
    }

    void Feed(ConnectionId id, ByteView bytes) {
        if (IsOpen(id)) m_mapOpen.at(id).service->OnReceive(id, bytes);
        ReportClosed();
    }

    void FinishPasswordChecks() {
        for (const PasswordCheck& check : std::exchange(m_listCheck, {})) {
            check.onDone({.matches = check.hash.Matches(check.password)});
            ReportClosed();
        }
    }
    // How many are being tried, each with whether it is trusted.
    std::vector<bool> ChecksUnderWay() const {
        std::vector<bool> trusted;
        for (const PasswordCheck& check : m_listCheck) trusted.push_back(check.trusted);
        return trusted;
    }

    void ReportClosed() {
        for (const ConnectionId id : std::exchange(m_listClosing, {})) {
            if (auto line = m_mapOpen.extract(id)) line.mapped().service->OnClose(id);
        }
    }

    bool IsOpen(ConnectionId id) const { return m_mapOpen.contains(id); }
    // What has been sent to the client; until it is read, it is that client's backlog.
    Bytes Read(ConnectionId id) { return IsOpen(id) ? m_mapOpen.at(id).unread.Release() : Bytes(); }
    // At most `most` bytes, as a client that reads more slowly than it is sent to.
    Bytes ReadSome(ConnectionId id, std::size_t most) {
        Bytes all = Read(id);
        if (all.size() <= most) return all;
        m_mapOpen.at(id).unread.Append(ByteView(all).subspan(most));
        all.resize(most);
        return all;
    }

    void Send(ConnectionId id, ByteView bytes) override { m_mapOpen.at(id).unread.Append(bytes); }
    std::size_t Backlog(ConnectionId id) const override { return m_mapOpen.at(id).unread.Size(); }
    void Close(ConnectionId id) override { m_listClosing.push_back(id); }

    void Check(PasswordCheck check) override { m_listCheck.push_back(std::move(check)); }
    // A refusal is answered with the checks, as it would be at about the same time.
    void Refuse(PasswordCheck check) override {
        check.hash = CPasswordHash();
        m_listCheck.push_back(std::move(check));
    }
    // As if the work had always begun, which is the harder case for the service, unless a test says otherwise.
    bool Cancel(ConnectionId connection, const std::string& /*sourceHost*/) override {
        if (checksBegin) return false;
        return std::erase_if(m_listCheck, [&](const PasswordCheck& check) { return check.connection == connection; }) !=
               0;
    }

    bool checksBegin = true;

private:
    struct Line {
        CStreamService* service;
        CByteWriter unread;
    };

    ConnectionId m_nLastId = 0;
    std::map<ConnectionId, Line> m_mapOpen;
    std::vector<ConnectionId> m_listClosing;
    std::vector<PasswordCheck> m_listCheck;
};

}  // namespace mirvale::test

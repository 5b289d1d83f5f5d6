// A web server on a free loopback port. It answers while the test's thread runs its event loop, as Eventually() and
// the blocking waits do. A path that it was not given gets status 404.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Text.h"

class QTcpServer;
class QTcpSocket;

namespace mirvale::test {

class CTestWebServer {
public:
    enum class Security {
        None,
        Trusted,    // HTTPS with a new certificate that this process accepts
        Untrusted,  // HTTPS with one that nobody accepts
    };

    explicit CTestWebServer(Security security = Security::None);
    ~CTestWebServer();

    // Paths begin with a slash.
    std::string Url(Text path = "/") const;

    void Serve(Text path, std::string_view body, Text contentType = "application/octet-stream");
    void Redirect(Text path, Text location);
    // Announces the whole body, sends half of it and closes.
    void CutOff(Text path, std::string_view body);
    // Takes the request and never answers.
    void Stall(Text path);
    // Sends just these bytes and closes.
    void Answer(Text path, std::string response);

    // The paths asked for so far, in order.
    const std::vector<std::string>& Requests() const { return m_listRequest; }

private:
    void OnReadable(QTcpSocket& client);

    Security m_security;
    std::map<std::string, std::string> m_mapResponse;
    std::vector<std::string> m_listRequest;
    std::unique_ptr<QTcpServer> m_server;
};

}  // namespace mirvale::test

/*
 * Canned responses, keyed by decoded path, are stored as complete HTTP messages and sent as they
 * stand. The constructor wires the server's signals to OnReadable and begins to listen. OnReadable
 * logs the path of each request, looks it up, writes the bytes and closes the connection. An empty
 * stored response stands for no answer at all.
 */
#include "tests/support/TestWebServer.h"

#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>
#include <QUrl>

#include <stdexcept>

#include "tests/support/ChildProcess.h"

namespace mirvale::test {
namespace {

// A request is answered only if its head ends within this many bytes.
constexpr qint64 MAX_REQUEST_SIZE = 16384;

// `header` is one or more lines without the last line break, which is added here.
std::string Response(Text status, const std::string& header, std::string_view body) {
    return "HTTP/1.1 " + std::string(status) + "\r\n" + header + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + std::string(body);
}

// The key and the certificate both come out on standard output as PEM, so the one text serves for
// the certificate and the key alike.
std::unique_ptr<QTcpServer> MakeTlsServer(bool trusted) {
    CChildProcess openssl(
        "openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-noenc", "-keyout", "-",
                    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    if (openssl.ExitCode() != 0) throw std::runtime_error("cannot make a certificate: " + openssl.Output());
    const QByteArray pem = QByteArray::fromStdString(openssl.Output());

    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // The process's default configuration gets the certificate before the private key is added, so
    // clients inherit only the trust. It stays for the rest of the process.
    if (trusted) {
        configuration.addCaCertificate(QSslCertificate(pem));
        QSslConfiguration::setDefaultConfiguration(configuration);
    }
    configuration.setLocalCertificate(QSslCertificate(pem));
    configuration.setPrivateKey(QSslKey(pem, QSsl::Ec));
    // The server asks its clients for no certificate.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(configuration);
    return server;
}

}  // namespace

CTestWebServer::CTestWebServer(Security security)
    : m_security(security),
      m_server(security == Security::None ? std::make_unique<QTcpServer>()
                                          : MakeTlsServer(security == Security::Trusted)) {
    QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, [this] {
        while (QTcpSocket* client = m_server->nextPendingConnection()) {
            QObject::connect(client, &QTcpSocket::readyRead, [this, client] { OnReadable(*client); });
            // A request that came in before the connect above has already emitted its readyRead,
            // so it is looked at here.
            OnReadable(*client);
        }
    });
    if (!m_server->listen(QHostAddress::LocalHost)) throw std::runtime_error("cannot start the web server");
}

CTestWebServer::~CTestWebServer() = default;

std::string CTestWebServer::Url(Text path) const {
    const char* scheme = m_security == Security::None ? "http" : "https";
    return Format("%s://127.0.0.1:%d", scheme, m_server->serverPort()).append(path);
}

void CTestWebServer::Serve(Text path, std::string_view body, Text contentType) {
    Answer(path, Response("200 OK", "Content-Type: " + std::string(contentType), body));
}

void CTestWebServer::Redirect(Text path, Text location) {
    Answer(path, Response("302 Found", "Location: " + std::string(location), "moved"));
}

void CTestWebServer::CutOff(Text path, std::string_view body) {
    Serve(path, body);
    // Shortens the stored message but not its Content-Length. Of a body of 5 bytes, 3 are cut off
    // and 2 are sent, with 5 announced.
    std::string& response = m_mapResponse[std::string(path)];
    response.resize(response.size() - (body.size() + 1) / 2);
}

void CTestWebServer::Stall(Text path) {
    Answer(path, "");
}

void CTestWebServer::Answer(Text path, std::string response) {
    m_mapResponse[std::string(path)] = std::move(response);
}

void CTestWebServer::OnReadable(QTcpSocket& client) {
    // Peeking leaves an incomplete head in the socket, so the next readyRead sees it from its
    // start.
    if (!client.peek(MAX_REQUEST_SIZE).contains("\r\n\r\n")) return;
    // "GET /a%20b HTTP/1.1" gives "/a b". A query stays part of the path.
    const std::string path = QUrl::fromPercentEncoding(client.readAll().split(' ').value(1)).toStdString();
    m_listRequest.push_back(path);

    const auto found = m_mapResponse.find(path);
    const std::string response =
        found != m_mapResponse.end() ? found->second : Response("404 Not Found", "Content-Type: text/html", "No page");
    if (response.empty()) return;
    client.write(response.data(), std::ssize(response));
    // Closes only after the written bytes have gone out.
    client.disconnectFromHost();
}

}  // namespace mirvale::test

// This speaks HTTP over Qt's sockets itself, because QNetworkAccessManager now and then reports a response that was
// cut off as complete, and what is fetched here may be a program.
#include "platform/Http.h"

#include <QNetworkProxy>
#include <QSslSocket>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/HttpResponse.h"

namespace mirvale {
namespace {

constexpr int STATUS_OK = 200;
constexpr int REDIRECT_STATUSES[] = {301, 302, 303, 307, 308};
constexpr int HTTP_PORT = 80;
constexpr int HTTPS_PORT = 443;
constexpr int MAX_REDIRECTS = 10;
constexpr std::size_t MAX_READ_SIZE = 1 << 20;
// A long download gets a long limit; this ends it early when the line has gone dead.
constexpr Millis MAX_SILENCE = 30s;

// Takes the next piece of the body; a failure ends the exchange.
using BodySink = std::function<HttpResult(ByteView)>;

HttpResult NetworkError(int number, const QString& text) {
    return {HttpOutcome::NetworkError, text.toStdString(), number};
}

HttpResult FileResult(bool succeeded) {
    return succeeded ? HttpResult() : HttpResult{HttpOutcome::FileError, std::generic_category().message(errno)};
}

bool IsSecure(const QUrl& url) {
    return url.scheme() == "https";
}

bool IsWebUrl(const QUrl& url) {
    return url.isValid() && !url.host().isEmpty() && (IsSecure(url) || url.scheme() == "http");
}

bool IsLoopback(const QUrl& url) {
    return url.host() == "localhost" || QHostAddress(url.host()).isLoopback();
}

QByteArray RequestText(const QUrl& url, bool toProxy) {
    const QUrl bare = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveFragment | QUrl::NormalizePathSegments);
    QByteArray object = bare.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    if (!object.startsWith('/')) object.prepend('/');
    const QByteArray host = bare.authority(QUrl::FullyEncoded).toLatin1();
    return "GET " + (toProxy ? "http://" + host + object : object) + " HTTP/1.1\r\nHost: " + host +
           "\r\nAccept-Encoding: identity\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n";
}

// Connects, through the desktop's proxy if it has one, and queues the request.
std::unique_ptr<QTcpSocket> SendRequest(const QUrl& url) {
    const QNetworkProxy proxy = IsLoopback(url) ? QNetworkProxy(QNetworkProxy::NoProxy)
                                                : QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url)).value(0);
    if (IsSecure(url)) {
        auto socket = std::make_unique<QSslSocket>();
        socket->setProxy(proxy);
        socket->connectToHostEncrypted(url.host(), url.port(HTTPS_PORT));
        socket->write(RequestText(url, false));
        return socket;
    }
    // Web proxies seldom tunnel to port 80; they want to be asked for the whole URL.
    const bool toProxy = proxy.type() == QNetworkProxy::HttpProxy || proxy.type() == QNetworkProxy::HttpCachingProxy;
    auto socket = std::make_unique<QTcpSocket>();
    socket->setProxy(toProxy ? QNetworkProxy(QNetworkProxy::NoProxy) : proxy);
    socket->connectToHost(toProxy ? proxy.hostName() : url.host(), toProxy ? proxy.port() : url.port(HTTP_PORT));
    socket->write(RequestText(url, toProxy));
    return socket;
}

// One request and its response. Of a response with another status than 200 only the header is read.
HttpResult Exchange(CClock& clock, const QUrl& url, Millis deadline, const BodySink& sink, CHttpResponse& response) {
    const std::unique_ptr<QTcpSocket> socket = SendRequest(url);
    const auto hasNews = [&] {
        return socket->bytesAvailable() > 0 || socket->state() == QTcpSocket::UnconnectedState;
    };
    while (!response.IsComplete()) {
        const Millis left = deadline - clock.Now();
        if (left <= 0ms || !clock.WaitUntil(hasNews, std::min(left, MAX_SILENCE))) {
            return NetworkError(ETIMEDOUT, "Timed out");
        }
        if (socket->bytesAvailable() > 0) {
            const std::string body = response.Feed(socket->readAll().toStdString());
            if (response.Status() != 0 && response.Status() != STATUS_OK) return {HttpOutcome::OtherStatus};
            if (HttpResult stored = sink(AsBytes(body)); !stored) return stored;
        } else if (socket->error() == QTcpSocket::RemoteHostClosedError) {
            response.OnClosed();
        } else {
            return NetworkError(ECONNABORTED, socket->errorString());
        }
        if (response.IsBroken()) return NetworkError(EPROTO, "Answer cut off or malformed");
    }
    return {};
}

HttpResult Get(CClock& clock, const HttpRequest& request, const BodySink& sink) {
    QUrl url(QString::fromStdString(request.url));
    if (!IsWebUrl(url)) return {HttpOutcome::BadUrl, "Not an HTTP address"};

    const CMessageHold hold;
    const Millis deadline = clock.Now() + request.limit;
    bool trustedOnly = request.servers == HttpServers::Trusted;
    for (int redirects = 0; redirects <= MAX_REDIRECTS; ++redirects) {
        if (trustedOnly && !IsSecure(url) && !IsLoopback(url)) {
            return NetworkError(EACCES, "Not an HTTPS server: " + url.host());
        }
        CHttpResponse response;
        HttpResult result = Exchange(clock, url, deadline, sink, response);
        if (std::ranges::count(REDIRECT_STATUSES, response.Status()) == 0) return result;

        trustedOnly = trustedOnly || IsSecure(url);
        url = url.resolved(QString::fromStdString(response.Location()));
        if (!IsWebUrl(url)) return NetworkError(EPROTO, "Redirected to no HTTP address");
    }
    return NetworkError(ELOOP, "Too many redirects");
}

}  // namespace

HttpResult HttpRead(CClock& clock, const HttpRequest& request, std::string& body) {
    body.clear();
    HttpResult result = Get(clock, request, [&body](ByteView piece) {
        body += AsChars(piece);
        return body.size() <= MAX_READ_SIZE ? HttpResult() : NetworkError(EFBIG, "Answer too long");
    });
    if (!result) body.clear();
    return result;
}

HttpResult HttpDownload(CClock& clock, const HttpRequest& request, const Path& target) {
    CAtomicFile file(target);
    if (!file.IsOpen()) return FileResult(false);
    const HttpResult result = Get(clock, request, [&file](ByteView piece) { return FileResult(file.Write(piece)); });
    return result ? FileResult(file.Commit()) : result;
}

}  // namespace mirvale

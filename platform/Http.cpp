#include "platform/Http.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <cerrno>
#include <system_error>

namespace mirvale {
namespace {

constexpr int STATUS_OK = 200;
constexpr int FIRST_ERROR_STATUS = 400;
constexpr int MAX_REDIRECTS = 10;
constexpr std::size_t MAX_READ_SIZE = 1 << 20;
// A long download gets a long limit; this ends it early when the line has gone dead.
constexpr Millis MAX_SILENCE = 30s;

// Takes the next piece of the body; a failure ends the exchange.
using BodySink = std::function<HttpResult(ByteView)>;

HttpResult NetworkError(QNetworkReply::NetworkError number, const QString& text) {
    return {HttpOutcome::NetworkError, text.toStdString(), number};
}

HttpResult Refused(const QUrl& url) {
    return NetworkError(QNetworkReply::InsecureRedirectError, "Not an HTTPS server: " + url.host());
}

HttpResult FileResult(bool succeeded) {
    return succeeded ? HttpResult() : HttpResult{HttpOutcome::FileError, std::generic_category().message(errno)};
}

bool IsTrusted(const QUrl& url) {
    const bool loopback = url.host() == "localhost" || QHostAddress(url.host()).isLoopback();
    return url.scheme() == "https" || (url.scheme() == "http" && loopback);
}

QNetworkRequest MakeRequest(const QUrl& url, HttpServers servers) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, servers == HttpServers::Trusted
                                                                       ? QNetworkRequest::UserVerifiedRedirectPolicy
                                                                       : QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(MAX_REDIRECTS);
    request.setTransferTimeout(static_cast<int>(MAX_SILENCE.count()));
    request.setRawHeader("Cache-Control", "no-cache");
    // The bytes are wanted as the server has them, so that their count can be held against the announced length.
    request.setRawHeader("Accept-Encoding", "identity");
    return request;
}

int Status(const QNetworkReply& reply) {
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

HttpResult Verdict(const QNetworkReply& reply) {
    // Qt counts an error status among its errors.
    if (reply.error() != QNetworkReply::NoError && Status(reply) < FIRST_ERROR_STATUS) {
        return NetworkError(reply.error(), reply.errorString());
    }
    return Status(reply) == STATUS_OK ? HttpResult() : HttpResult{HttpOutcome::OtherStatus};
}

HttpResult Get(CClock& clock, const HttpRequest& request, const BodySink& sink) {
    const QUrl url(QString::fromStdString(request.url));
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != "http" && url.scheme() != "https")) {
        return {HttpOutcome::BadUrl, "Not an HTTP address"};
    }
    if (request.servers == HttpServers::Trusted && !IsTrusted(url)) return Refused(url);

    HttpResult soFar;
    QNetworkAccessManager network;
    const std::unique_ptr<QNetworkReply> reply(network.get(MakeRequest(url, request.servers)));
    QObject::connect(reply.get(), &QNetworkReply::redirected, [&](const QUrl& next) {
        if (request.servers != HttpServers::Trusted) return;
        if (IsTrusted(next)) {
            Q_EMIT reply->redirectAllowed();
        } else {
            soFar = Refused(next);
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, [&] {
        const QByteArray piece = reply->readAll();
        if (soFar && Status(*reply) == STATUS_OK) soFar = sink(AsBytes({piece.begin(), piece.end()}));
    });

    if (!clock.WaitUntil([&] { return !soFar || reply->isFinished(); }, request.limit)) {
        return NetworkError(QNetworkReply::TimeoutError, "Timed out");
    }
    return soFar ? Verdict(*reply) : soFar;
}

}  // namespace

HttpResult HttpRead(CClock& clock, const HttpRequest& request, std::string& body) {
    body.clear();
    HttpResult result = Get(clock, request, [&body](ByteView piece) {
        body += AsChars(piece);
        return body.size() <= MAX_READ_SIZE ? HttpResult()
                                            : NetworkError(QNetworkReply::UnknownContentError, "Answer too long");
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

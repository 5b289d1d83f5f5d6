#include "Mirvale2News/WebBrowser.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

#include "Mirvale2News/Charset.h"

namespace mirvale {
namespace {

constexpr qint64 MAX_ANSWER_SIZE = 4 << 20;
constexpr qsizetype MAX_RESOURCES = 64;
constexpr int MAX_SILENCE_MS = 30'000;
// Pictures that arrive together cost one layout.
constexpr int LAY_OUT_DELAY_MS = 50;

bool IsWebUrl(const QUrl& url) {
    return url.scheme() == "http" || url.scheme() == "https";
}

// Never null: Qt looks on the disk for a resource that it is not given.
QVariant Blank(int type) {
    if (type != QTextDocument::ImageResource) return QStringLiteral(" ");
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Not SVG, which can name local files.
QImage DecodePicture(QByteArray bytes) {
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    return QByteArrayList{"png", "jpeg", "gif", "bmp"}.contains(reader.format()) ? reader.read() : QImage();
}

}  // namespace

CWebBrowser::CWebBrowser(QWidget* parent) : QTextBrowser(parent) {
    hide();
    setAccessibleName("Web Browser");
    setFrameShape(NoFrame);
    setContextMenuPolicy(Qt::NoContextMenu);
    setOpenLinks(false);
    document()->setDocumentMargin(0);
    connect(this, &QTextBrowser::anchorClicked, this, &CWebBrowser::OnLink);

    m_timerStart.setSingleShot(true);
    m_timerStart.callOnTimeout([this] { Fetch(m_url, [this](QNetworkReply& reply) { OnPage(reply); }); });
    m_timerLayOut.setSingleShot(true);
    m_timerLayOut.callOnTimeout([this] { setHtml(m_strHtml); });
}

CWebBrowser::~CWebBrowser() = default;

void CWebBrowser::Navigate(Text url) {
    hide();
    m_timerStart.stop();
    m_timerLayOut.stop();
    m_network.reset();
    m_mapResource.clear();
    clear();

    const QString text = QString::fromUtf8(url);
    m_url = text.contains("://") ? text : "http://" + text;
    if (IsWebUrl(m_url) && !m_url.host().isEmpty()) m_timerStart.start(0);
}

QVariant CWebBrowser::loadResource(int type, const QUrl& name) {
    const QUrl url = m_url.resolved(name);
    if (!m_mapResource.contains(url) && m_mapResource.size() < MAX_RESOURCES) {
        m_mapResource.insert(url, Blank(type));
        if (IsWebUrl(url) || url.scheme() == "data") {
            Fetch(url, [this, type, url](QNetworkReply& reply) { OnResource(type, url, reply); });
        }
    }
    return m_mapResource.value(url, Blank(type));
}

void CWebBrowser::Fetch(const QUrl& url, std::function<void(QNetworkReply&)> onArrived) {
    if (!m_network) {
        m_network = std::make_unique<QNetworkAccessManager>();
        m_network->setAutoDeleteReplies(true);
        m_network->setTransferTimeout(MAX_SILENCE_MS);
    }
    QNetworkReply* reply = m_network->get(QNetworkRequest(url));
    connect(reply, &QNetworkReply::readyRead, m_network.get(), [reply] {
        if (reply->bytesAvailable() > MAX_ANSWER_SIZE) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, m_network.get(), [reply, onArrived = std::move(onArrived)] {
        // Qt does not always notice that an answer is shorter than announced.
        const bool whole = reply->bytesAvailable() >= reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (reply->error() == QNetworkReply::NoError && whole) onArrived(*reply);
    });
}

void CWebBrowser::OnPage(QNetworkReply& reply) {
    m_url = reply.url();
    m_strHtml = DecodeWebText(reply.readAll(), reply.rawHeader("Content-Type"));
    // Qt takes all that follows an unclosed <link> for its content, and hides it.
    m_strHtml.replace(QRegularExpression(R"((<link\b[^<>]*[^/<>])>)", QRegularExpression::CaseInsensitiveOption),
                      R"(\1/>)");
    setHtml(m_strHtml);
    setVisible(!document()->isEmpty());
}

void CWebBrowser::OnResource(int type, const QUrl& url, QNetworkReply& reply) {
    if (type == QTextDocument::ImageResource) {
        const QImage picture = DecodePicture(reply.readAll());
        if (picture.isNull()) return;
        m_mapResource.insert(url, picture);
    } else {
        const QString styleSheet = DecodeWebText(reply.readAll(), reply.rawHeader("Content-Type"));
        if (styleSheet.isEmpty()) return;
        m_mapResource.insert(url, styleSheet);
    }
    m_timerLayOut.start(LAY_OUT_DELAY_MS);
}

void CWebBrowser::OnLink(const QUrl& link) {
    const QUrl url = m_url.resolved(link);
    if (url.hasFragment() && url.matches(m_url, QUrl::RemoveFragment)) {
        scrollToAnchor(url.fragment());
    } else if (IsWebUrl(url)) {
        QDesktopServices::openUrl(url);
    }
}

}  // namespace mirvale

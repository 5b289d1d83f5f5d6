// A small web view: HTML with its pictures and style sheets, fetched in the background. It runs no scripts and reads
// no local file, and links open in the user's browser. It is visible only while it has a page. UI thread only.
#pragma once

#include <QHash>
#include <QTextBrowser>
#include <QTimer>

#include <functional>
#include <memory>

#include "platform/Text.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace mirvale {

class CWebBrowser : public QTextBrowser {
public:
    explicit CWebBrowser(QWidget* parent);
    ~CWebBrowser() override;

    // Drops the page shown and returns at once.
    void Navigate(Text url);

    QVariant loadResource(int type, const QUrl& name) override;

private:
    // `onArrived` is called only for a whole answer with a good status.
    void Fetch(const QUrl& url, std::function<void(QNetworkReply&)> onArrived);
    void OnPage(QNetworkReply& reply);
    void OnResource(int type, const QUrl& url, QNetworkReply& reply);
    void OnLink(const QUrl& link);

    QUrl m_url;  // After its redirects, once the page is there.
    QString m_strHtml;
    QHash<QUrl, QVariant> m_mapResource;  // A blank stands for one that has not arrived.
    QTimer m_timerStart;
    QTimer m_timerLayOut;
    std::unique_ptr<QNetworkAccessManager> m_network;  // Owns the replies, so that they end with their page.
};

}  // namespace mirvale

#include "Mirvale2News/WndNewsBrowser.h"

#include <QPainter>

#include <utility>

#include "Mirvale2News/WebBrowser.h"

namespace mirvale {
namespace {

constexpr int FRAME_WIDTH = 1;
constexpr QColor FRAME_COLOUR(0x7C, 0xC9, 0xD2);

QRect ClientRect(const QWidget& window) {
    return window.rect().adjusted(FRAME_WIDTH, FRAME_WIDTH, -FRAME_WIDTH, -FRAME_WIDTH);
}

}  // namespace

bool CWndNewsBrowser::Create(std::optional<Text> url, JoinStyle joinStyle, const QRect& rect, QWidget* parent) {
    if (m_bCreated) return false;
    m_bCreated = true;
    if (url) m_strUrl = *url;
    m_dwJoinStyle = joinStyle;
    m_pJoinWnd = parent;
    m_rcBase = rect;

    setParent(parent, Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle("News");
    Navigate();
    UpdateWindowPos();
    setVisible(!parent || parent->isVisible());
    return true;
}

bool CWndNewsBrowser::DestroyWindow() {
    if (!std::exchange(m_bCreated, false)) return false;
    const std::unique_ptr<CWebBrowser> browser(std::exchange(m_wndBrowser, nullptr));
    setParent(nullptr);  // Hides the window, and lets the owner go first.
    return true;
}

bool CWndNewsBrowser::SetUrl(std::optional<Text> url) {
    if (!url) return false;
    m_strUrl = *url;
    if (m_bCreated) Navigate();
    return true;
}

bool CWndNewsBrowser::SetBaseRect(const QRect& rect) {
    m_rcBase = rect;
    UpdateWindowPos();
    return true;
}

bool CWndNewsBrowser::SetJoinStyle(JoinStyle joinStyle) {
    m_dwJoinStyle = joinStyle;
    UpdateWindowPos();
    return true;
}

bool CWndNewsBrowser::SetJoinWindow(QWidget* window) {
    m_pJoinWnd = window;
    UpdateWindowPos();
    return true;
}

void CWndNewsBrowser::UpdateWindowPos() {
    if (m_bCreated) setGeometry(DockedRect());
}

QRect CWndNewsBrowser::DockedRect() const {
    if (!m_pJoinWnd) return m_rcBase;
    const QRect join = m_pJoinWnd->frameGeometry();
    const int width = m_rcBase.width();
    const int height = m_rcBase.height();
    switch (m_dwJoinStyle) {
    case JOIN_ABOVE: return {join.x(), join.y() - height, join.width(), height};
    case JOIN_BELOW: return {join.x(), join.y() + join.height(), join.width(), height};
    case JOIN_LEFT: return {join.x() - width, join.y(), width, join.height()};
    case JOIN_RIGHT: return {join.x() + join.width(), join.y(), width, join.height()};
    default: return m_rcBase;
    }
}

void CWndNewsBrowser::Navigate() {
    if (!m_wndBrowser) {
        if (m_strUrl.empty()) return;
        m_wndBrowser = new CWebBrowser(this);
        m_wndBrowser->setGeometry(ClientRect(*this));
    }
    m_wndBrowser->Navigate(m_strUrl);
}

void CWndNewsBrowser::resizeEvent(QResizeEvent*) {
    if (m_wndBrowser) m_wndBrowser->setGeometry(ClientRect(*this));
}

void CWndNewsBrowser::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), FRAME_COLOUR);

    painter.fillRect(ClientRect(*this), palette().color(QPalette::Base));
}

}  // namespace mirvale

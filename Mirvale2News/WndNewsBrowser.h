// The banner: a window without a caption that shows one web page and stays beside another window, its join window.
// While it has no page it is plain, in the window colour. UI thread only.
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Text.h"

namespace mirvale {

class CWebBrowser;

enum JoinStyle : std::uint32_t { JOIN_NONE = 0, JOIN_ABOVE = 1, JOIN_BELOW = 2, JOIN_LEFT = 3, JOIN_RIGHT = 4 };

// Rectangles are in screen coordinates. The owner calls UpdateWindowPos() when it moves or is resized, and shows and
// hides the banner with itself.
class CWndNewsBrowser : public QWidget {
public:
    // Shows the window, unless `parent` is hidden, and joins it to `parent`. Without a `url` the one set before stays.
    // The page is fetched later, from the event loop. False when the window exists already.
    bool Create(std::optional<Text> url, JoinStyle joinStyle, const QRect& rect, QWidget* parent);
    bool DestroyWindow();
    bool IsCreated() const { return m_bCreated; }

    // A URL without a scheme is an HTTP one; an empty one fetches nothing. False, and no change, without a `url`.
    bool SetUrl(std::optional<Text> url);
    // Docked, the window takes only its width or its height from the rectangle and spans the joined edge.
    bool SetBaseRect(const QRect& rect);
    bool SetJoinStyle(JoinStyle joinStyle);
    bool SetJoinWindow(QWidget* window);
    void UpdateWindowPos();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Navigate();
    QRect DockedRect() const;

    CWebBrowser* m_wndBrowser = nullptr;  // A child, made for the first page.
    std::string m_strUrl;
    QPointer<QWidget> m_pJoinWnd;
    JoinStyle m_dwJoinStyle = JOIN_NONE;
    QRect m_rcBase;
    bool m_bCreated = false;
};

}  // namespace mirvale

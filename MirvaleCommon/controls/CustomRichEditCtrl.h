// A formatted text view that never shows a caret, while its text can still be selected and copied. It follows no
// link by itself: the owner decides what a click opens. UI thread only.
#pragma once

#include <QTextBrowser>

namespace mirvale {

class CCustomRichEditCtrl : public QTextBrowser {
public:
    explicit CCustomRichEditCtrl(QWidget* parent = nullptr) : QTextBrowser(parent) {
        setCursorWidth(0);
        setOpenLinks(false);
    }
};

}  // namespace mirvale

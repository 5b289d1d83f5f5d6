// A picture with one optional line of plain text over it. Without a picture the parent shows through.
// UI thread only.
#pragma once

#include <QWidget>

#include <span>
#include <string>

#include "MirvaleCommon/controls/CustomBitmap.h"

namespace mirvale {

class CCustomStatic : public QWidget {
public:
    explicit CCustomStatic(QWidget* parent = nullptr) : QWidget(parent) {}

    void SetBitmap(const CCustomBitmap& bitmap);

    // None of these repaints; the owner does when it has made all its changes.
    void SetTextColor(QColor color) { m_crText = color; }
    bool SetTextFont(int tenthsOfPoint, std::string_view face);
    virtual void SetWindowText(std::string_view text);

    virtual std::string GetWindowText() const { return m_strText; }
    // The text in code page 932 with a closing zero, and its length. A text that does not fit gives an empty one.
    virtual std::size_t GetWindowText(std::span<char> buffer) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CCustomBitmap m_bitmap;
    std::string m_strText;
    QFont m_font;
    QColor m_crText = Qt::black;
};

}  // namespace mirvale

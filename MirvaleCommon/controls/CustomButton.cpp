#include "MirvaleCommon/controls/CustomButton.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

#include "MirvaleCommon/controls/SkinText.h"
#include "platform/Text.h"

namespace mirvale {
namespace {

constexpr std::size_t LONGEST_EMPHASIS_FACE = 31;  // in code page 932 bytes

}  // namespace

CCustomButton::CCustomButton(QWidget* parent, int controlId) : QPushButton(parent), m_nControlId(controlId) {}

void CCustomButton::SetPictures(const ButtonPictures& pictures, std::string_view name) {
    setText({});
    setAccessibleName(ToQString(name));
    LoadBitmaps(pictures.normal, pictures.pressed, pictures.focused, pictures.disabled);
    LoadMaskBitmaps(pictures.mask);
    SizeToContent();
    update();
}

void CCustomButton::SetCaption(std::string_view caption) {
    setText(ToQString(caption));
    setShortcut({});
    setAccessibleName(text().remove(u'\r').remove(u'\n'));
}

bool CCustomButton::LoadBitmaps(int normal, int pressed, int focused, int disabled) {
    m_bmpPressed.LoadBitmap(pressed);
    m_bmpFocus.LoadBitmap(focused);
    m_bmpDisabled.LoadBitmap(disabled);
    return m_bmpNormal.LoadBitmap(normal);
}

bool CCustomButton::LoadMaskBitmaps(int id) {
    return m_bmpMask.LoadBitmap(id);
}

bool CCustomButton::LoadMaskBitmaps(std::string_view name) {
    return m_bmpMask.LoadBitmap(name);
}

bool CCustomButton::LoadBackBitmaps(int id, int x, int y) {
    if (id == 0) return false;
    LoadBackBitmaps(CCustomBitmap(id), {x, y});
    return true;
}

bool CCustomButton::LoadBackBitmaps(std::string_view name, int x, int y) {
    if (name.empty()) return false;
    m_bmpBack.LoadBitmap(name);
    m_ptBack = {x, y};
    return true;
}

void CCustomButton::LoadBackBitmaps(const CCustomBitmap& skin, QPoint place) {
    m_bmpBack = skin;
    m_ptBack = place;
}

void CCustomButton::SizeToContent() {
    resize(sizeHint());
}

void CCustomButton::SetTextColor(QColor normal, QColor pushed, QColor focus, QColor disabled, QColor emphasis) {
    m_crNormal = normal;
    m_crPushed = pushed;
    m_crFocus = focus;
    m_crDisabled = disabled;
    m_crEmphasis = emphasis;
}

bool CCustomButton::SetTextFont(int tenthsOfPoint, std::string_view face) {
    m_fontText = m_fontEmphasis = std::nullopt;
    if (tenthsOfPoint <= 0) return false;
    m_fontText = PointFont(tenthsOfPoint, face);
    m_fontEmphasis = PointFont(tenthsOfPoint, CutToCp932Size(face, LONGEST_EMPHASIS_FACE));
    return true;
}

Qt::Alignment CCustomButton::SetTextPos(Qt::Alignment format) {
    return std::exchange(m_uTextFormat, format);
}

QIcon CCustomButton::SetIcon(QIcon icon) {
    return std::exchange(m_hIcon, std::move(icon));
}

QSize CCustomButton::sizeHint() const {
    return m_bmpNormal.IsEmpty() ? QPushButton::sizeHint() : m_bmpNormal.Size();
}

void CCustomButton::paintEvent(QPaintEvent* event) {
    if (m_bmpNormal.IsEmpty()) return QPushButton::paintEvent(event);
    QPainter painter(this);
    DrawItem(painter);
}

void CCustomButton::mousePressEvent(QMouseEvent* event) {
    QPushButton::mousePressEvent(event);
    // The release goes to whoever took the press.
    if (event->button() == Qt::RightButton) event->accept();
}

void CCustomButton::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::RightButton && parent() && rect().contains(point)) {
        CButtonRightClick click(m_nControlId, point);
        QCoreApplication::sendEvent(parent(), &click);
    }
    QPushButton::mouseReleaseEvent(event);
}

void CCustomButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || event->modifiers() != Qt::NoModifier) return QPushButton::keyPressEvent(event);
    if (isEnabled()) click();
    event->accept();
}

CCustomButton::Appearance CCustomButton::CurrentAppearance() const {
    if (!isEnabled()) return {m_bmpDisabled, m_crDisabled};
    if (hasFocus()) return isDown() ? Appearance{m_bmpPressed, m_crPushed} : Appearance{m_bmpFocus, m_crFocus};
    if (m_bEmphasis) return {m_bmpFocus, m_crEmphasis};
    return {m_bmpNormal, m_crNormal};
}

void CCustomButton::DrawItem(QPainter& painter) const {
    m_bmpBack.Draw(painter, -m_ptBack);

    // For a black-and-white mask, multiply and add are AND and OR; for its grey edge they blend.
    if (!m_bmpMask.IsEmpty()) {
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        m_bmpMask.Draw(painter);
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
    }
    const auto [picture, textColor] = CurrentAppearance();
    (picture.IsEmpty() ? m_bmpNormal : picture).Draw(painter);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    if (const auto& font = m_bEmphasis ? m_fontEmphasis : m_fontText) painter.setFont(*font);
    painter.setPen(textColor);
    DrawFittedText(painter, m_rcTextArea.isEmpty() ? rect() : m_rcTextArea, m_uTextFormat, text());

    if (const QList<QSize> sizes = m_hIcon.availableSizes(); !sizes.isEmpty())
        m_hIcon.paint(&painter, QRect(m_ptIcon, *std::ranges::min_element(sizes, {}, &QSize::width)));
}

}  // namespace mirvale

#include "MirvaleCommon/controls/PicturePane.h"

#include <QEvent>
#include <QPainter>

#include <mutex>
#include <optional>
#include <utility>

namespace mirvale {
namespace {

// Qt takes the locks of its event queue where the thread sanitizer cannot see them, so the wake-up's own data would
// look unguarded on its way to the UI thread. It goes through this lock, which costs nothing beside the queue's.
std::mutex g_wakeUp;

}  // namespace

// Holds one picture at most, and one wake-up is under way at most: a slow screen drops pictures, it never queues them.
class CPicturePane::CSurface final : public CPictureSurface {
public:
    explicit CSurface(CPicturePane* pane) : m_pPane(pane) {}

    PictureSize Size() const override {
        const std::scoped_lock lock(m_mutex);
        return m_size;
    }

    void Present(PreparedPicture picture) override {
        const std::scoped_lock lock(m_mutex);
        if (!m_pPane) return;
        // Not a posted message: pictures go on during a blocking wait, as all painting does.
        if (!m_next) {
            const std::scoped_lock wakeUp(g_wakeUp);
            QMetaObject::invokeMethod(
                m_pPane,
                [pane = m_pPane] {
                    { const std::scoped_lock handedOver(g_wakeUp); }
                    pane->ShowNext();
                },
                Qt::QueuedConnection);
        }
        m_next = std::move(picture);
    }

    void Clear() override { Present({}); }

    void Resize(PictureSize size) {
        const std::scoped_lock lock(m_mutex);
        m_size = size;
    }

    std::optional<PreparedPicture> TakeNext() {
        const std::scoped_lock lock(m_mutex);
        return std::exchange(m_next, std::nullopt);
    }

    void Detach() {
        const std::scoped_lock lock(m_mutex);
        m_pPane = nullptr;
        m_size = {};
        m_next.reset();
    }

private:
    mutable std::mutex m_mutex;
    CPicturePane* m_pPane;
    PictureSize m_size;
    std::optional<PreparedPicture> m_next;
};

CPicturePane::CPicturePane(QWidget* parent) : QWidget(parent), m_pSurface(std::make_shared<CSurface>(this)) {}

CPicturePane::~CPicturePane() {
    m_pSurface->Detach();
}

std::shared_ptr<CPictureSurface> CPicturePane::Surface() const {
    return m_pSurface;
}

void CPicturePane::SetPlaceholder(const QPixmap& placeholder) {
    m_placeholder = placeholder;
    m_pSurface->TakeNext();
    m_picture = {};
    Redraw();
}

void CPicturePane::HoldPictures(bool held) {
    m_bHeld = held;
    if (!held) return;
    m_pSurface->TakeNext();
    m_picture = {};
    Redraw();
}

void CPicturePane::ShowNext() {
    std::optional<PreparedPicture> next = m_pSurface->TakeNext();
    if (next && !m_bHeld) m_picture = std::move(*next);
    Redraw();
}

// Under a picture that fills the pane, the window need not draw its skin and texts again for every frame.
void CPicturePane::Redraw() {
    setAttribute(Qt::WA_OpaquePaintEvent, HasPicture() && m_picture.size == m_pSurface->Size());
    update();
}

bool CPicturePane::event(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Hide) m_bOnScreen = type == QEvent::Show;
    if (type == QEvent::Show || type == QEvent::Hide || type == QEvent::Resize ||
        type == QEvent::ScreenChangeInternal) {
        const QSize pixels = m_bOnScreen ? size() * devicePixelRatio() : QSize(0, 0);
        m_pSurface->Resize({pixels.width(), pixels.height()});
        Redraw();
    }
    return QWidget::event(event);
}

void CPicturePane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!HasPicture()) return painter.drawPixmap(rect(), m_placeholder);

    const QImage image(reinterpret_cast<const uchar*>(m_picture.pixels.data()), m_picture.size.width,
                       m_picture.size.height, QImage::Format_RGB32);
    painter.drawImage(QRectF(QPointF(), QSizeF(image.size()) / devicePixelRatio()), image);
    for (const PictureMark& mark : m_picture.marks) {
        QRect place = rect().adjusted(mark.inset, mark.inset, -mark.inset, -mark.inset);
        if (mark.lineHeight > 0) place.setHeight(mark.lineHeight);
        painter.setPen(mark.colour ? QColor::fromRgb(*mark.colour) : palette().windowText().color());
        const int vertical = mark.lineHeight > 0 ? Qt::AlignBottom : Qt::AlignTop;
        painter.drawText(place, vertical | Qt::AlignRight | Qt::TextIncludeTrailingSpaces,
                         QString::fromStdString(mark.text));
    }
}

}  // namespace mirvale

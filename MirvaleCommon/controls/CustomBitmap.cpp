#include "MirvaleCommon/controls/CustomBitmap.h"

#include <QFile>
#include <QPainter>

#include <utility>

namespace mirvale {
namespace {

const IBitmapResources* g_resources = nullptr;

}  // namespace

const IBitmapResources* SetBitmapResources(const IBitmapResources* resources) {
    return std::exchange(g_resources, resources);
}

bool CCustomBitmap::LoadBitmap(int id) {
    m_file = {};
    m_size = g_resources ? g_resources->SizeOf(id) : QSize();
    m_nId = IsEmpty() ? 0 : id;
    return !IsEmpty();
}

bool CCustomBitmap::LoadBitmap(std::string_view name) {
    return LoadBitmap(g_resources ? g_resources->IdOf(name) : 0);
}

bool CCustomBitmap::LoadBitmapFromFile(const std::filesystem::path& path, int fallbackId) {
    QImage image;
    if (path.empty() || !image.load(QFile::decodeName(path.c_str()), "BMP")) return LoadBitmap(fallbackId);
    m_nId = 0;
    m_size = image.size();
    m_file = QPixmap::fromImage(std::move(image));
    return true;
}

QPixmap CCustomBitmap::Pixmap(qreal pixelRatio) const {
    return m_nId != 0 && g_resources ? g_resources->Pixmap(m_nId, pixelRatio) : m_file;
}

void CCustomBitmap::Draw(QPainter& painter, QPoint topLeft) const {
    if (IsEmpty()) return;
    // Only a file needs scaling: it has one pixel per device-independent pixel whatever the screen.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_nId == 0);
    painter.drawPixmap(topLeft, Pixmap(painter.device()->devicePixelRatio()));
}

QPoint CCustomBitmap::CentredIn(QSize area) const {
    return {(area.width() - m_size.width()) / 2, (area.height() - m_size.height()) / 2};
}

}  // namespace mirvale

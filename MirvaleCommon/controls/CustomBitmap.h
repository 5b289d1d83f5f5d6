// A skin picture: a file if the user supplied one, otherwise a picture built into the running program.
// Built-in pictures are drawn on first use, at the pixel density of the screen. UI thread only.
#pragma once

#include <QPixmap>

#include <filesystem>
#include <string_view>

namespace mirvale {

// This library holds no pictures; the program supplies them by number.
class IBitmapResources {
public:
    virtual ~IBitmapResources() = default;

    // In device-independent pixels; empty for an unknown id.
    virtual QSize SizeOf(int id) const = 0;
    virtual QPixmap Pixmap(int id, qreal pixelRatio) const = 0;
    // 0 for an unknown name.
    virtual int IdOf(std::string_view name) const = 0;
};

// The object must outlive every skinned control. Returns the one that was set before.
const IBitmapResources* SetBitmapResources(const IBitmapResources* resources);

// Cheap to copy.
class CCustomBitmap {
public:
    CCustomBitmap() = default;
    explicit CCustomBitmap(int id) { LoadBitmap(id); }

    // A failed load leaves the object empty.
    bool LoadBitmap(int id);
    bool LoadBitmap(std::string_view name);
    bool LoadBitmapFromFile(const std::filesystem::path& path, int fallbackId);

    bool IsEmpty() const { return m_size.isEmpty(); }
    QSize Size() const { return m_size; }

    QPixmap Pixmap(qreal pixelRatio) const;
    void Draw(QPainter& painter, QPoint topLeft = {}) const;
    // Where the picture starts when it is centred in an area; negative when it is the larger of the two.
    QPoint CentredIn(QSize area) const;

private:
    int m_nId = 0;  // 0 for a picture that came from a file
    QPixmap m_file;
    QSize m_size;
};

}  // namespace mirvale

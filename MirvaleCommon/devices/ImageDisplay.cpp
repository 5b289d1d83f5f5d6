// CImageDevice: converting and drawing pictures.
#include <algorithm>
#include <utility>

#include "MirvaleCommon/devices/ImageDevice.h"
#include "MirvaleCommon/devices/PixelRows.h"

namespace mirvale {
namespace {

constexpr ScreenColour BAR_GREY = MakeScreenColour(128, 128, 128);
constexpr ScreenColour WHITE = MakeScreenColour(255, 255, 255);
constexpr ScreenColour RED = MakeScreenColour(255, 0, 0);

constexpr int HIGH_RESOLUTION_WIDTH = 1280;
constexpr int FRAME_RATE_LINE_HEIGHT = 20;
constexpr Millis FRAME_RATE_PERIOD = 1s;

bool IsOneOf(int bitCount, std::initializer_list<int> depths) {
    return std::ranges::find(depths, bitCount) != depths.end();
}

// As large as it goes in its own proportions, in the middle.
PictureRect Letterbox(PictureSize picture, PictureSize client) {
    const std::int64_t width = picture.width;
    const std::int64_t height = picture.height;
    PictureSize drawn = client;
    if (client.width * height > client.height * width) {
        drawn.width = static_cast<int>(client.height * width / height);
    } else {
        drawn.height = static_cast<int>(client.width * height / width);
    }
    return {(client.width - drawn.width + 1) / 2, (client.height - drawn.height + 1) / 2, drawn};
}

PreparedPicture Prepare(const Bitmap& bitmap, PictureSize client, bool fit) {
    const PictureSize size{bitmap.header.width, static_cast<int>(bitmap.header.Rows())};
    PreparedPicture picture;
    picture.size = fit ? client : PictureSize{std::min(size.width, client.width), std::min(size.height, client.height)};
    picture.pixels.assign(static_cast<std::size_t>(picture.size.width) * picture.size.height, BAR_GREY);
    Stretch(PixelRows::Of(bitmap), fit ? Letterbox(size, client) : PictureRect{.size = size}, picture);
    return picture;
}

// Runs `change` on the source's rows, after moving them out of the way if they are the target's own.
template <class Change>
void Rewrite(const Bitmap& source, Bitmap& target, Change change) {
    if (&source != &target) return change(source);
    const Bitmap original = std::exchange(target, {});
    change(original);
}

}  // namespace

bool CImageDevice::ChangeImageBit(const Bitmap& source, int bitCount, Bitmap& target, std::size_t room) {
    const std::scoped_lock lock(m_csDisplay);
    if (!IsOneOf(source.header.bitCount, {24, 16, 12}) || !IsOneOf(bitCount, {32, 24, 16})) return false;
    if (!source.IsComplete() || BitmapHeader{source.header.width, source.header.height, bitCount}.ImageSize() > room) {
        return false;
    }
    Rewrite(source, target, [&](const Bitmap& from) { ConvertDepth(PixelRows::Of(from), bitCount, target); });
    return true;
}

bool CImageDevice::ChangeImageLine(const Bitmap& source, Bitmap& target, std::size_t room) {
    const std::scoped_lock lock(m_csDisplay);
    if (!source.IsComplete() || source.header.ImageSize() > room) return false;
    Rewrite(source, target, [&](const Bitmap& from) {
        ReverseRows(PixelRows::Of(from), target);
        target.colours = from.colours;
    });
    return true;
}

bool CImageDevice::DispSetImage(CPictureSurface* surface, const Bitmap& bitmap, bool fit, bool showFrameRate,
                                bool recording) {
    if (!surface || !IsOneOf(bitmap.header.bitCount, {32, 24, 16, 12}) || !bitmap.IsComplete()) return false;
    const PictureSize client = surface->Size();
    if (client.IsEmpty()) return true;

    std::unique_lock lock(m_csDisplay);
    PreparedPicture picture = Prepare(bitmap, client, fit);
    std::vector<PictureMark>& marks = picture.marks;
    if (bitmap.header.width >= HIGH_RESOLUTION_WIDTH)
        marks.push_back({.text = "[高画質] ", .colour = WHITE, .inset = 1});
    if (recording) marks.push_back({.text = "●録画", .colour = RED, .inset = 2});
    CountFrame();
    if (showFrameRate) {
        marks.push_back({.text = Format("%.1f fps", m_dFrameRate),
                         .colour = marks.empty() ? std::nullopt : marks.back().colour,
                         .lineHeight = FRAME_RATE_LINE_HEIGHT});
    }
    lock.unlock();

    surface->Present(std::move(picture));
    return true;
}

void CImageDevice::CountFrame() {
    const Millis now = m_clock.Now();
    ++m_dwFrameCount;
    if (!m_dwFrameTime) m_dwFrameTime = now;
    const Millis elapsed = now - *m_dwFrameTime;
    if (elapsed < FRAME_RATE_PERIOD) return;
    m_dFrameRate = m_dwFrameCount / std::chrono::duration<double>(elapsed).count();
    m_dwFrameCount = 0;
    m_dwFrameTime = now;
}

}  // namespace mirvale

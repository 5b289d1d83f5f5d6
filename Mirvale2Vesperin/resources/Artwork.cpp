#include "Mirvale2Vesperin/resources/Artwork.h"

#include <QGuiApplication>

#include <future>
#include <map>
#include <string>
#include <thread>

#include "Mirvale2Vesperin/resources/ButtonPainter.h"
#include "Mirvale2Vesperin/resources/PictureTable.h"

namespace mirvale {
namespace {

using PictureKey = std::pair<int, qreal>;  // id and pixel ratio

QImage Paint(PictureKey key) {
    const auto [id, pixelRatio] = key;
    const ButtonArt* button = FindButtonArt(id);
    return button ? PaintButton(*button, id, pixelRatio) : PaintPicture(id, pixelRatio);
}

class CArtwork final : public IBitmapResources {
public:
    static CArtwork& Instance() {
        static CArtwork artwork;
        return artwork;
    }

    QSize SizeOf(int id) const override {
        const ButtonArt* button = FindButtonArt(id);
        return button ? ButtonSize(*button) : SizeOfPicture(id);
    }

    QPixmap Pixmap(int id, qreal pixelRatio) const override {
        const auto [entry, isNew] = m_pictures.try_emplace({id, pixelRatio});
        if (isNew) {
            const auto ahead = m_paintedAhead.extract(entry->first);
            entry->second = QPixmap::fromImage(ahead ? ahead.mapped().get() : Paint(entry->first));
        }
        return entry->second;
    }

    void PaintAhead(const std::vector<int>& ids) {
        std::vector<std::packaged_task<QImage()>> jobs;
        for (const int id : ids) {
            const PictureKey key{id, qApp->devicePixelRatio()};
            if (m_pictures.contains(key) || m_paintedAhead.contains(key)) continue;
            m_paintedAhead[key] = jobs.emplace_back(std::bind_front(Paint, key)).get_future();
        }
        m_painter = std::jthread([jobs = std::move(jobs)]() mutable {
            for (auto& job : jobs) job();
        });
    }

    int IdOf(std::string_view name) const override { return PictureIdOf(name); }

    QIcon Icon(int id) {
        const auto [entry, isNew] = m_icons.try_emplace(id);
        if (isNew)
            for (const int size : IconSizes(id)) entry->second.addPixmap(QPixmap::fromImage(PaintIcon(id, size)));
        return entry->second;
    }

private:
    CArtwork() {
        // Pixmaps must go before the application object does.
        qAddPostRoutine([] {
            Instance().m_painter = {};
            Instance().m_pictures.clear();
            Instance().m_icons.clear();
        });
    }

    mutable std::map<PictureKey, QPixmap> m_pictures;
    mutable std::map<PictureKey, std::future<QImage>> m_paintedAhead;
    std::map<int, QIcon> m_icons;
    std::jthread m_painter;
};

}  // namespace

const IBitmapResources& MirvaleBitmaps() {
    return CArtwork::Instance();
}

void PaintAhead(const std::vector<int>& ids) {
    CArtwork::Instance().PaintAhead(ids);
}

QIcon LoadIcon(IconId id) {
    return CArtwork::Instance().Icon(id);
}

void SetButtonArt(CCustomButton& button, const ButtonArt& art) {
    std::string name(art.caption);
    std::erase(name, '\n');
    button.SetPictures(art.pictures, name);
}

}  // namespace mirvale

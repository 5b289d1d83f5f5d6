#include "Mirvale2Vesperin/resources/Artwork.h"

#include <QCoreApplication>

#include <map>
#include <string>

#include "Mirvale2Vesperin/resources/ButtonPainter.h"
#include "Mirvale2Vesperin/resources/PictureTable.h"

namespace mirvale {
namespace {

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
            const ButtonArt* button = FindButtonArt(id);
            entry->second =
                QPixmap::fromImage(button ? PaintButton(*button, id, pixelRatio) : PaintPicture(id, pixelRatio));
        }
        return entry->second;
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
            Instance().m_pictures.clear();
            Instance().m_icons.clear();
        });
    }

    mutable std::map<std::pair<int, qreal>, QPixmap> m_pictures;
    std::map<int, QIcon> m_icons;
};

}  // namespace

const IBitmapResources& MirvaleBitmaps() {
    return CArtwork::Instance();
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

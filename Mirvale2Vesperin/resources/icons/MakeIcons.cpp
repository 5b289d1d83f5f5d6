// Draws the program's icon at each size that the desktop's icon theme keeps, for the menu entry:
//   MakeIcons <picture.svg> <folder>    writes <folder>/<N>x<N>/apps/mirvale.png
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <array>
#include <cstdio>
#include <span>

namespace {

// Separate from the list in PictureTable.cpp: 22 and 256 are only here, 20 and 96 only there.
constexpr std::array ICON_SIZES{16, 22, 24, 32, 48, 64, 128, 256};

}  // namespace

// Returns 2 for a wrong number of arguments and 1 for an unreadable picture or a failed write. It
// stops at the first failure and leaves the sizes already written.
int main(int argc, char** argv) {
    const std::span arguments(argv, argc);
    if (arguments.size() != 3) {
        std::fputs("Usage: MakeIcons PICTURE.svg FOLDER\n", stderr);
        return 2;
    }
    QSvgRenderer picture(QString::fromLocal8Bit(arguments[1]));
    if (!picture.isValid()) {
        std::fprintf(stderr, "MakeIcons: cannot read %s\n", arguments[1]);
        return 1;
    }
    for (const int size : ICON_SIZES) {
        QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, which would show wherever the picture is
        // transparent.
        icon.fill(Qt::transparent);
        QPainter painter(&icon);
        picture.render(&painter);
        painter.end();
        const QString folder = QString("%1/%2x%2/apps").arg(QString::fromLocal8Bit(arguments[2])).arg(size);
        // mkpath also succeeds for a folder that exists, so a second run replaces the icons.
        if (!QDir().mkpath(folder) || !icon.save(folder + "/mirvale.png")) {
            std::fprintf(stderr, "MakeIcons: cannot write into %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}

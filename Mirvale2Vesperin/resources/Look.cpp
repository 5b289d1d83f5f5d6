#include "Mirvale2Vesperin/resources/Look.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "Mirvale2Vesperin/resources/Artwork.h"
#include "Mirvale2Vesperin/resources/DialogStyle.h"
#include "MirvaleCommon/controls/SkinText.h"

namespace mirvale {
namespace {

constexpr int DIALOG_FONT_PIXELS = 14;

void ApplyFont() {
    QFont::insertSubstitution(ToQString(FACE_GOTHIC), "IPAGothic");

    QFont font;
    font.setFamilies({"IPAPGothic", "IPAGothic"});
    font.setPixelSize(DIALOG_FONT_PIXELS);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    QApplication::setFont(font);
}

// The program speaks Japanese whatever the desktop's language, so Qt's buttons and file dialogs do too.
void ApplyJapanese() {
    auto* translator = new QTranslator(qApp);
    if (translator->load("qtbase_ja", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

}  // namespace

void ApplyMirvaleLook() {
    SetBitmapResources(&MirvaleBitmaps());
    QApplication::setStyle(new CDialogStyle);  // the application takes it over
    QApplication::setPalette(QApplication::style()->standardPalette());
    ApplyFont();
    ApplyJapanese();
    QApplication::setWindowIcon(LoadIcon(IDI_MIRVALE));
}

}  // namespace mirvale

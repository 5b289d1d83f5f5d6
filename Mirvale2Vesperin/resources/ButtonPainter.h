// Composes a button's state pictures and its mask from a plate, a pictogram and a caption. UI thread only.
#pragma once

#include <QImage>

#include "Mirvale2Vesperin/resources/ResourceIds.h"

namespace mirvale {

// The button that has this picture among its five, or null.
const ButtonArt* FindButtonArt(int id);
QSize ButtonSize(const ButtonArt& art);
QImage PaintButton(const ButtonArt& art, int id, qreal pixelRatio);

}  // namespace mirvale

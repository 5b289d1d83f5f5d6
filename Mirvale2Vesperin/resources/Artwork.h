// The program's pictures and icons as windows use them. Each is drawn when it is first needed and then kept.
// UI thread only, after ApplyMirvaleLook().
#pragma once

#include <QIcon>

#include <vector>

#include "Mirvale2Vesperin/resources/ResourceIds.h"

namespace mirvale {

// What the skinned controls load their numbered pictures from.
const IBitmapResources& MirvaleBitmaps();

// Has another thread paint these pictures, so that they are ready when they are first asked for.
void PaintAhead(const std::vector<int>& ids);

QIcon LoadIcon(IconId id);

// Gives a button its pictures, mask and size, and the caption that they show as its accessible name.
void SetButtonArt(CCustomButton& button, const ButtonArt& art);

}  // namespace mirvale

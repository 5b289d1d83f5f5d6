// Which source makes which skin, mark, placeholder and icon. UI thread only.
#pragma once

#include <QImage>

#include <string_view>

namespace mirvale {

// Empty for an id that is not in the table.
QSize SizeOfPicture(int id);
QImage PaintPicture(int id, qreal pixelRatio);
// By the path of its source below art/, such as "skins/menu_base"; 0 for an unknown one.
int PictureIdOf(std::string_view source);

// A placeholder comes in four sizes. Any other id is returned as it is.
enum class SlotSize { Base320, Large640, Medium480, Quarter240 };
int SlotPictureId(int baseId, SlotSize size);

// The sizes that an icon comes in, none for an unknown id.
QList<int> IconSizes(int id);
QImage PaintIcon(int id, int size);

}  // namespace mirvale

/*
 * Turns the numbers of pictures and icons into images, out of constant tables that pair an id with
 * its source, size and colours. A picture id is sought in two tables, one of single skins and
 * marks and one of placeholders with four ids apiece; icons have a table and numbers of their own.
 * The row found drives a CDrawing: the base source first, then whatever lies on it, and Finish
 * last. Nothing is kept between calls, so a repeated one reads and draws its sources again. An id
 * without a row gives an empty size, image or list.
 */
#include "Mirvale2Vesperin/resources/PictureTable.h"

#include <algorithm>
#include <optional>

#include "Mirvale2Vesperin/resources/Drawing.h"
#include "Mirvale2Vesperin/resources/ResourceIds.h"

namespace mirvale {
namespace {

// The source is the whole path below art/, "pictograms/" included. The place counts in the
// picture's own device-independent pixels, as x, y, width and height.
struct Emblem {
    std::string_view source;
    QRectF place;
};

struct Picture {
    int id;
    std::string_view source;
    QSize size;
    std::array<Emblem, 2> emblems{};
    // Handed to the base and to its emblems alike; a source ignores the variables that it does not
    // name.
    ArtColors colors{};
};

struct Placeholder {
    // The first is the base id, the only one that SlotPictureId looks for.
    std::array<int, 4> ids;  // in the order of SlotSize
    // A bare name: CDrawing::Pictogram puts "pictograms/" before it.
    std::string_view pictogram;
    std::string_view caption;
    ArtColors colors;
};

struct Icon {
    int id;
    std::string_view source;
    int smallest;
    int largest;
};

constexpr std::string_view LOGO = "skins/logo";
constexpr std::string_view SPEAKER = "pictograms/speaker";

// clang-format off
constexpr Picture PICTURES[] = {
    {IDB_MENU_BASE,              "skins/menu_base",              {740, 500}, {{{LOGO, {20, 6, 112, 32}}}}},
    {IDB_MENU_SUB_BASE,          "skins/menu_sub_base",          {574, 130}},
    {IDB_MENU_GROUP_TEXT,        "skins/menu_group_text",        {330, 50}},
    {IDB_TALK_BASE,              "skins/talk_base",              {600, 440}, {{{LOGO, {20, 11, 112, 32}}, {SPEAKER, {38, 328, 22, 22}}}}},
    {IDB_TALK_BASE_640,          "skins/talk_base_640",          {911, 694}, {{{LOGO, {19, 11, 112, 32}}, {SPEAKER, {40, 573, 22, 22}}}}},
    {IDB_TALK_BASE_480,          "skins/talk_base_480",          {747, 530}, {{{LOGO, {16, 11, 112, 32}}, {SPEAKER, {40, 439, 22, 22}}}}},
    {IDB_OWN_CAMERA_FRAME,       "skins/own_camera_frame",       {190, 150}},
    {IDB_OWN_CAMERA_FRAME_640,   "skins/own_camera_frame",       {190, 150}},
    {IDB_OWN_CAMERA_FRAME_480,   "skins/own_camera_frame",       {190, 150}},
    {IDB_HISTORY_BASE,           "skins/history",                {720, 470}},
    {IDB_CONFIRM_BASE,           "skins/confirm",                {500, 300}},
    // The bell is small enough for the progress bar to cover it.
    {IDB_POPUP_CALL,             "skins/popup",                  {214, 102}, {{{"pictograms/bell", {23, 64, 26, 26}}}}},
    {IDB_POPUP_MISSED,           "skins/popup",                  {214, 102}, {{{"pictograms/missed", {19, 59, 34, 34}}}},
                                 {.lip = "#f5a623", .face = "#fff3dc", .accent = "#eb6100"}},
    {IDB_POPUP_RECORD,           "skins/popup",                  {214, 102}, {{{"pictograms/camera", {20, 60, 34, 34}}}},
                                 {.lip = "#e8746d", .face = "#ffefed", .accent = "#d13a32"}},
    {IDB_VOLUME_CHANNEL,         "marks/volume_channel",         {126, 30}},
    {IDB_VOLUME_THUMB,           "marks/volume_thumb",           {11, 22}},
    {IDB_VOLUME_THUMB_FOCUSED,   "marks/volume_thumb_focused",   {11, 22}},
    {IDB_PARTNER_RECORDING_LIT,  "marks/partner_recording_lit",  {120, 24}},
    {IDB_PARTNER_RECORDING_PALE, "marks/partner_recording_pale", {120, 24}},
    {IDB_RECORD_MARK,            "marks/recording",              {80, 47}},
};

// Goes by the position of an id in Placeholder::ids, so both must keep the order of SlotSize. All
// four are 4:3, which lets PaintPlaceholder scale by the width alone.
constexpr QSize SLOT_SIZES[] = {{320, 240}, {640, 480}, {480, 360}, {240, 180}};

// The colours are given by position: edge, lip, face, ink.
constexpr Placeholder PLACEHOLDERS[] = {
    {{139, 297, 394, 405}, "talk",   "呼出中",   {"#0f6136", "#1d8f50", "#ffffff", "#17793f"}},
    {{141, 301, 397, 402}, "hold",   "保留中",   {"#9c4300", "#d9710d", "#ffffff", "#b04d00"}},
    {{142, 302, 398, 401}, "person", "待機中",   {"#1d4850", "#2d626b", "#3f7a84", "#8fbfc6"}},
    {{270, 300, 396, 403}, "person", "通話中",   {"#0b5561", "#14808f", "#ffffff", "#14808f"}},
    {{294, 299, 395, 404}, "missed", "不在着信", {"#7d2a24", "#b0453d", "#ffffff", "#9c3029"}},
};

constexpr Icon ICONS[] = {
    {IDI_MIRVALE,             "icons/mirvale",         16, 128},
    {IDI_TRAY_BLINK_1,        "icons/ringing_green",   16, 64},
    {IDI_TRAY_BLINK_2,        "icons/ringing_yellow",  16, 64},
    {IDI_PRESENT,             "icons/present",         16, 48},
    {IDI_ABSENT,              "icons/absent",          16, 48},
    {IDI_HISTORY_PLACED,      "icons/call_placed",     16, 48},
    {IDI_HISTORY_ANSWERED,    "icons/call_answered",   16, 48},
    {IDI_HISTORY_UNANSWERED,  "icons/call_unanswered", 16, 48},
    {IDI_HISTORY_MISSED,      "icons/call_missed",     16, 48},
    {IDI_HISTORY_EMERGENCY,   "icons/call_emergency",  16, 48},
    {IDI_MESSAGE_INFORMATION, "icons/information",     48, 128},
    {IDI_MESSAGE_QUESTION,    "icons/question",        48, 128},
    {IDI_MESSAGE_WARNING,     "icons/warning",         48, 128},
    {IDI_MESSAGE_ERROR,       "icons/error",           48, 128},
};
// clang-format on

constexpr int ICON_SIZES[] = {16, 20, 24, 32, 48, 64, 96, 128};

template <class Row, std::size_t N>
const Row* FindRow(const Row (&table)[N], int id) {
    const Row* row = std::ranges::find(table, id, &Row::id);
    return row == std::end(table) ? nullptr : row;
}

struct SizedPlaceholder {
    const Placeholder* placeholder;
    QSize size;
};

// The position of the id within its row picks the size: 398 is third in the row of 142, hence 480
// by 360.
std::optional<SizedPlaceholder> FindPlaceholder(int id) {
    for (const Placeholder& placeholder : PLACEHOLDERS)
        if (const auto found = std::ranges::find(placeholder.ids, id); found != placeholder.ids.end())
            return SizedPlaceholder{&placeholder, SLOT_SIZES[found - placeholder.ids.begin()]};
    return std::nullopt;
}

QImage PaintPlaceholder(const Placeholder& placeholder, QSize size, qreal pixelRatio) {
    // Laid out once, at the base size; the other sizes are the same drawing at another density.
    constexpr QSize BASE = SLOT_SIZES[0];
    // For id 297 at a pixel ratio of 1 this gives 1 * 640 / 320 = 2, so the 320 by 240 layout
    // fills 640 by 480 real pixels. The product comes first to keep the division in floating
    // point.
    CDrawing drawing(BASE, pixelRatio * size.width() / BASE.width());
    drawing.Source("skins/slot", QRectF({}, BASE), placeholder.colors);
    // Centred by hand: 131 + 58 / 2 = 160, half the base width and also the middle of the
    // caption's box.
    drawing.Pictogram(placeholder.pictogram, {131, 68, 58, 58}, placeholder.colors);
    drawing.Caption(placeholder.caption, {20, 184, 280, 36}, 26, "#ffffff");
    QImage image = drawing.Finish();
    // Finish has set the enlarged ratio, by which every size would count as 320 by 240. With the
    // caller's ratio the image measures what SizeOfPicture tells.
    image.setDevicePixelRatio(pixelRatio);
    return image;
}

}  // namespace

QSize SizeOfPicture(int id) {
    if (const Picture* picture = FindRow(PICTURES, id)) return picture->size;
    const auto found = FindPlaceholder(id);
    return found ? found->size : QSize();
}

QImage PaintPicture(int id, qreal pixelRatio) {
    // Placeholders come first here but last in SizeOfPicture. That is harmless only while no id
    // stands in both tables; a shared one would get the size of one picture and the image of
    // another.
    if (const auto found = FindPlaceholder(id)) return PaintPlaceholder(*found->placeholder, found->size, pixelRatio);
    const Picture* picture = FindRow(PICTURES, id);
    if (!picture) return {};

    CDrawing drawing(picture->size, pixelRatio);
    drawing.Source(picture->source, QRectF({}, picture->size), picture->colors);
    // Unused places have an empty source; without the test each would log a warning about missing
    // artwork.
    for (const auto& [source, place] : picture->emblems)
        if (!source.empty()) drawing.Source(source, place, picture->colors);
    return drawing.Finish();
}

// Where rows share a source the first one wins: "skins/popup" gives IDB_POPUP_CALL. Placeholders
// are not searched.
int PictureIdOf(std::string_view source) {
    const Picture* picture = std::ranges::find(PICTURES, source, &Picture::source);
    return picture == std::end(PICTURES) ? 0 : picture->id;
}

// For 141 and Medium480 the result is 397. An id that is already one of the larger or smaller
// sizes, such as 301, comes back unchanged.
int SlotPictureId(int baseId, SlotSize size) {
    for (const Placeholder& placeholder : PLACEHOLDERS)
        if (placeholder.ids.front() == baseId) return placeholder.ids.at(static_cast<std::size_t>(size));
    return baseId;
}

// Ascending, with both limits included: an icon from 16 to 48 comes in 16, 20, 24, 32 and 48.
QList<int> IconSizes(int id) {
    QList<int> sizes;
    if (const Icon* icon = FindRow(ICONS, id))
        for (const int size : ICON_SIZES)
            if (size >= icon->smallest && size <= icon->largest) sizes << size;
    return sizes;
}

// The size is in real pixels and is not held against the row's limits; callers get the intended
// ones from IconSizes.
QImage PaintIcon(int id, int size) {
    const Icon* icon = FindRow(ICONS, id);
    if (!icon) return {};
    CDrawing drawing({size, size}, 1);
    drawing.Source(icon->source, QRectF(0, 0, size, size));
    return drawing.Finish();
}

}  // namespace mirvale

// Where everything stands in the main window, in pixels of its client area.
#pragma once

#include "Mirvale2Vesperin/dialogs/SkinnedDialog.h"
#include "Mirvale2Vesperin/mainwindow/PhoneCommands.h"

namespace mirvale::menu_layout {

inline constexpr QSize CLIENT_SIZE{740, 500};
inline constexpr QPoint CENTRE{CLIENT_SIZE.width() / 2, CLIENT_SIZE.height() / 2};

struct FixedButton {
    MenuButton id;
    QRect place;
    const ButtonArt* art;  // null: an ordinary push button
    Text caption{};
    Text spokenName{};
};

// In the order of the Tab key; the phone-book buttons come after IDC_MENU_NEXT.
// clang-format off
inline constexpr FixedButton FIXED_BUTTONS[] = {
    {IDC_MENU_EX_BOOK,       Edges(34, 55, 124, 93),    &BUTTON_EX_BOOK},
    {IDC_MENU_MY_BOOK,       Edges(34, 98, 124, 136),   &BUTTON_MY_BOOK},
    {IDC_MENU_SEARCH,        Edges(34, 141, 124, 179),  &BUTTON_SEARCH},
    {IDC_MENU_EDIT,          Edges(34, 184, 124, 222),  &BUTTON_EDIT},
    {IDC_MENU_HISTORY,       Edges(34, 227, 124, 265),  &BUTTON_HISTORY},
    {IDC_MENU_SETTING,       Edges(34, 270, 124, 309),  &BUTTON_SETTING},
    {IDC_MENU_CLOSE,         Edges(34, 357, 123, 395),  &BUTTON_CLOSE_MENU},
    {IDC_MENU_PREV,          Edges(510, 85, 574, 132),  nullptr, "＜", "前のページ"},
    {IDC_MENU_TOP,           Edges(580, 85, 644, 132),  nullptr, "トップ", "トップ"},
    {IDC_MENU_NEXT,          Edges(650, 85, 714, 132),  nullptr, "＞", "次のページ"},
    {IDC_MENU_BACK,          Edges(34, 445, 98, 492),   &BUTTON_BACK},
    {IDC_MENU_FILE_TRANSFER, Edges(240, 445, 304, 492), &BUTTON_FILE_TRANSFER},
    {IDC_MENU_TRANSFER,      Edges(310, 445, 374, 492), &BUTTON_TRANSFER},
    {IDC_MENU_EXTENSION,     Edges(380, 445, 444, 492), &BUTTON_EXTENSION},
    {IDC_MENU_TALK,          Edges(450, 445, 514, 492), &BUTTON_TALK},
    {IDC_MENU_HOLD,          Edges(520, 445, 584, 492), &BUTTON_HOLD},
    {IDC_MENU_CHAT,          Edges(590, 445, 654, 492), &BUTTON_CHAT},
    {IDC_MENU_END,           Edges(660, 445, 724, 492), &BUTTON_END},
};
// clang-format on

inline constexpr int IDC_PLUGIN = 1010;
inline constexpr int IDC_SUB_FIRST = 1024;
inline constexpr std::array IDC_MAIN{1013, 1014, 1015, 1016, 1017, 1018, 1019, 1020,
                                     1021, 1022, 1023, 1035, 1040, 1041, 1042};

inline constexpr QRect STATUS_TEXT = Edges(154, 0, 586, 60);
inline constexpr QRect GROUP_TEXT = Edges(145, 85, 475, 135);
inline constexpr QRect SUB_BASE = Edges(-230, -73, 344, 57).translated(CENTRE);

inline constexpr int COLUMNS = 5;
// The common book has a row of entries above the tray of an open folder and one below it.
inline constexpr int COMMON_ENTRIES_AROUND_TRAY = 2 * COLUMNS;

constexpr QRect OwnEntryPlace(int k) {
    return {CENTRE + QPoint(k % COLUMNS * 115 - 225, k / COLUMNS * 90 - 113), QSize(108, 84)};
}

// A third row stands where the tray opens, and gives way to it.
constexpr QRect CommonEntryPlace(int k) {
    constexpr int ROW_TOPS[] = {-165, 63, -51};
    return {CENTRE + QPoint(k % COLUMNS * 115 - 225, ROW_TOPS[k / COLUMNS]), QSize(113, 88)};
}

constexpr QRect SubButtonPlace(int k) {
    return {CENTRE + QPoint(k % COLUMNS * 111 - 219, k / COLUMNS * 54 - 62), QSize(110, 53)};
}

}  // namespace mirvale::menu_layout

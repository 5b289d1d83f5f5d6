// The numbers by which windows ask for pictures and icons, and what each button's pictures show.
// Pictures and icons are numbered separately. PictureTable.cpp holds the sources of everything but the buttons.
#pragma once

#include <array>
#include <string_view>

#include "MirvaleCommon/controls/CustomButton.h"

namespace mirvale {

// These convert silently to int, which is what the functions of PictureTable.h take, so the
// compiler does not tell an icon from a picture. 129 is IDI_PRESENT for PaintIcon but
// IDB_OWN_CAMERA_FRAME for PaintPicture. Each id needs a row in ICONS, or it has no sizes and an
// empty image.
enum IconId {
    IDI_MIRVALE = 128,
    IDI_PRESENT = 129,
    IDI_ABSENT = 130,
    IDI_HISTORY_EMERGENCY = 238,
    IDI_HISTORY_PLACED = 275,
    IDI_HISTORY_ANSWERED = 276,
    IDI_HISTORY_UNANSWERED = 277,
    IDI_HISTORY_MISSED = 278,
    IDI_TRAY_BLINK_1 = 294,
    IDI_TRAY_BLINK_2 = 295,
    // The four message icons start at 48 pixels, where the others start at 16; IconSizes offers
    // nothing smaller for them.
    IDI_MESSAGE_INFORMATION = 300,
    IDI_MESSAGE_QUESTION = 301,
    IDI_MESSAGE_WARNING = 302,
    IDI_MESSAGE_ERROR = 303,
};

// Names only the pictures that have a row in PICTURES. The placeholders' and buttons' numbers are
// written straight into their tables but share this numbering, so a gap here is not a free number:
// 139, 141 and 142 are placeholders, and 143 to 151 belong to buttons. Check all three places
// before adding one.
enum PictureId {
    // This id and its _640 and _480 companions share one source and one size, 190 by 150, so a
    // change to that drawing shows in all three.
    IDB_OWN_CAMERA_FRAME = 129,
    IDB_TALK_BASE = 135,
    IDB_MENU_BASE = 137,
    IDB_MENU_SUB_BASE = 138,
    IDB_MENU_GROUP_TEXT = 197,
    IDB_PARTNER_RECORDING_LIT = 238,
    // The three popups are one source, 214 by 102, told apart by emblem and colours.
    // IDB_POPUP_CALL sets no colours and so shows the source's defaults.
    IDB_POPUP_MISSED = 240,
    IDB_HISTORY_BASE = 243,
    IDB_CONFIRM_BASE = 259,
    IDB_POPUP_CALL = 271,
    IDB_POPUP_RECORD = 280,
    // The suffix is not the picture's own size: this one is 911 by 694, and IDB_TALK_BASE_480 is
    // 747 by 530.
    IDB_TALK_BASE_640 = 295,
    IDB_OWN_CAMERA_FRAME_640 = 296,
    IDB_VOLUME_CHANNEL = 303,
    // As large as IDB_VOLUME_THUMB, 11 by 22, so that one can stand in for the other without a
    // shift.
    IDB_VOLUME_THUMB_FOCUSED = 304,
    IDB_VOLUME_THUMB = 305,
    IDB_RECORD_MARK = 311,
    IDB_PARTNER_RECORDING_PALE = 393,
    IDB_TALK_BASE_480 = 399,
    IDB_OWN_CAMERA_FRAME_480 = 400,
};

// The plate goes along with what else a button has. Answer and Member buttons carry 0 in place of
// a mask id; Entry, Folder and Member buttons have no caption, and Member buttons no pictogram
// either.
enum class Plate { Key, TallKey, Wide, Side, Answer, Entry, Folder, Member };

// Green goes ahead, red ends or refuses; list buttons suit the orange names that are written on them, and an entry
// whose user is offline is grey, so that it stands apart from the others at a glance.
enum class Tone { Plain, Green, Red, List, Away };

// A button's five pictures are composed from a plate, a pictogram and a caption.
struct ButtonArt {
    // Filled by position, and the numbers follow no pattern, so no state can be reckoned from
    // another: BUTTON_END has 145 normal, 144 pressed, 143 focused, 146 disabled and 358 as its
    // mask.
    ButtonPictures pictures;  // normal, pressed, focused, disabled, mask
    Plate plate;
    // Buttons may share a plate and differ here: BUTTON_USER and BUTTON_USER_AWAY are both Entry,
    // one List and one Away, each with picture ids of its own.
    Tone tone;
    // A bare name without folder or ending, the form that CDrawing::Pictogram takes; an empty one
    // draws nothing there.
    std::string_view pictogram;
    // A line break starts a new line, as in the two phone book buttons of the menu.
    // CDrawing::Caption gives each line an equal share of the box's height.
    std::string_view caption;
};

// clang-format off
inline constexpr ButtonArt
    BUTTON_EX_BOOK       {{319, 321, 320, 318, 345}, Plate::Side,    Tone::Plain, "people",        "電話\n(共通)"},
    BUTTON_MY_BOOK       {{379, 356, 355, 378, 354}, Plate::Side,    Tone::Plain, "book",          "電話\n(個人)"},
    BUTTON_SEARCH        {{186, 180, 184, 187, 185}, Plate::Side,    Tone::Plain, "search",        "検索"},
    BUTTON_EDIT          {{195, 188, 189, 196, 190}, Plate::Side,    Tone::Plain, "edit",          "編集"},
    BUTTON_HISTORY       {{323, 325, 324, 322, 351}, Plate::Side,    Tone::Plain, "clock",         "履歴"},
    BUTTON_SETTING       {{327, 329, 328, 326, 349}, Plate::Side,    Tone::Plain, "gear",          "設定"},
    BUTTON_CLOSE_MENU    {{331, 333, 332, 330, 347}, Plate::Side,    Tone::Plain, "cross",         "閉じる"},
    BUTTON_BACK          {{222, 218, 220, 217, 221}, Plate::Key,     Tone::Plain, "back",          "戻る"},
    BUTTON_TALK          {{244, 246, 245, 367, 357}, Plate::Key,     Tone::Green, "talk",          "通話"},
    BUTTON_HOLD          {{256, 258, 257, 255, 362}, Plate::Key,     Tone::Plain, "hold",          "保留"},
    BUTTON_CHAT          {{203, 200, 201, 198, 202}, Plate::Key,     Tone::Plain, "chat",          "チャット"},
    BUTTON_END           {{145, 144, 143, 146, 358}, Plate::Key,     Tone::Red,   "hang_up",       "終了"},
    BUTTON_EXTENSION     {{252, 254, 253, 251, 359}, Plate::Key,     Tone::Plain, "desk_phone",    "内線"},
    BUTTON_TRANSFER      {{248, 250, 249, 247, 360}, Plate::Key,     Tone::Plain, "transfer",      "転送"},
    BUTTON_FILE_TRANSFER {{205, 131, 179, 130, 204}, Plate::Key,     Tone::Plain, "file",          "ファイル転送"},
    BUTTON_PHONE_BOOK    {{215, 212, 213, 216, 214}, Plate::TallKey, Tone::Plain, "book",          "電話帳へ"},
    BUTTON_RECORD        {{384, 387, 386, 383, 385}, Plate::Key,     Tone::Plain, "camera",        "録画"},
    BUTTON_RECORDING     {{389, 392, 391, 388, 390}, Plate::Key,     Tone::Red,   "stop",          "録画停止"},
    BUTTON_FOUR_PICTURES {{406, 407, 408, 409, 410}, Plate::Key,     Tone::Plain, "four_pictures", "会議用"},
    BUTTON_REFUSE        {{308, 306, 307, 309, 377}, Plate::Key,     Tone::Red,   "refuse",        "拒否"},
    BUTTON_CLOSE         {{353, 366, 365, 352, 364}, Plate::Key,     Tone::Plain, "cross",         "閉じる"},
    BUTTON_HISTORY_ADD   {{236, 233, 234, 237, 235}, Plate::Wide,    Tone::Plain, "add_person",    "選択した履歴を追加"},
    BUTTON_HISTORY_ERASE {{373, 376, 375, 372, 374}, Plate::Wide,    Tone::Plain, "remove_line",   "選択した履歴を消去"},
    BUTTON_HISTORY_CLEAR {{369, 371, 370, 368, 363}, Plate::Wide,    Tone::Plain, "bin",           "すべての履歴を消去"},
    BUTTON_YES           {{262, 260, 261, 263, 0},   Plate::Answer,  Tone::Green, "ring",          "はい"},
    BUTTON_NO            {{265, 267, 266, 264, 0},   Plate::Answer,  Tone::Plain, "cross",         "いいえ"},
    BUTTON_USER          {{161, 151, 171, 181, 339}, Plate::Entry,   Tone::List,  "person",        ""},
    BUTTON_USER_AWAY     {{411, 412, 413, 414, 415}, Plate::Entry,   Tone::Away,  "person_away",   ""},
    BUTTON_FOLDER        {{219, 199, 209, 229, 338}, Plate::Folder,  Tone::List,  "chevron_down",  ""},
    BUTTON_LOWER_FOLDER  {{341, 344, 343, 340, 342}, Plate::Folder,  Tone::List,  "chevron_up",    ""},
    BUTTON_MEMBER        {{147, 148, 149, 150, 0},   Plate::Member,  Tone::List,  "",              ""},
    BUTTON_MEMBER_AWAY   {{416, 417, 418, 419, 0},   Plate::Member,  Tone::Away,  "",              ""};
// clang-format on

inline constexpr std::array ALL_BUTTONS{
    BUTTON_EX_BOOK,    BUTTON_MY_BOOK,     BUTTON_SEARCH,        BUTTON_EDIT,          BUTTON_HISTORY,
    BUTTON_SETTING,    BUTTON_CLOSE_MENU,  BUTTON_BACK,          BUTTON_TALK,          BUTTON_HOLD,
    BUTTON_CHAT,       BUTTON_END,         BUTTON_EXTENSION,     BUTTON_TRANSFER,      BUTTON_FILE_TRANSFER,
    BUTTON_PHONE_BOOK, BUTTON_RECORD,      BUTTON_RECORDING,     BUTTON_FOUR_PICTURES, BUTTON_REFUSE,
    BUTTON_CLOSE,      BUTTON_HISTORY_ADD, BUTTON_HISTORY_ERASE, BUTTON_HISTORY_CLEAR, BUTTON_YES,
    BUTTON_NO,         BUTTON_USER,        BUTTON_USER_AWAY,     BUTTON_FOLDER,        BUTTON_LOWER_FOLDER,
    BUTTON_MEMBER,     BUTTON_MEMBER_AWAY,
};

}  // namespace mirvale

#include "Mirvale2Vesperin/mainwindow/calls/ButtonTable.h"

namespace mirvale {
namespace {

enum Cell {
    _,  // left as it was
    E,  // enabled, or shown
    D,  // disabled, or hidden
    B,  // enabled while the own book is shown
    H,  // enabled for the side that holds the call
    X,  // enabled when the extension call was placed from a held call
};

constexpr std::array MENU_COLUMNS{IDC_MENU_EX_BOOK,   IDC_MENU_MY_BOOK,  IDC_MENU_SEARCH, IDC_MENU_EDIT,
                                  IDC_MENU_HISTORY,   IDC_MENU_SETTING,  IDC_MENU_TALK,   IDC_MENU_HOLD,
                                  IDC_MENU_EXTENSION, IDC_MENU_TRANSFER, IDC_MENU_CHAT,   IDC_MENU_FILE_TRANSFER,
                                  IDC_MENU_END};
constexpr std::array TALK_COLUMNS{IDC_TALK_HOLD, IDC_TALK_TRANSFER, IDC_TALK_CHAT, IDC_TALK_END};

struct Row {
    CallState state;
    std::array<Cell, MENU_COLUMNS.size()> menu;
    Cell back;
    std::array<Cell, TALK_COLUMNS.size()> talk;
};

// A state that is not listed changes no button.
// clang-format off
constexpr Row ROWS[] = {
    //                           共通 個人 検索 編集 履歴 設定 通話 保留 内線 転送 chat file 終了  戻る   保留 転送 chat 終了
    {CALL_STATE_IDLE,           {E,   E,   B,   B,   E,   E,   E,   D,   D,   D,   E,   E,   D},   D,    {_,   _,   _,   _}},
    {CALL_STATE_NEGOTIATING,    {_,   _,   D,   D,   D,   D,   D,   D,   D,   D,   _,   D,   E},   _,    {_,   _,   _,   _}},
    {CALL_STATE_RINGING,        {_,   _,   _,   _,   _,   _,   E,   _,   _,   _,   _,   _,   _},   _,    {_,   _,   _,   _}},
    {CALL_STATE_TALKING,        {_,   _,   _,   _,   _,   _,   E,   E,   D,   D,   _,   D,   E},   E,    {E,   D,   E,   E}},
    {CALL_STATE_HOLD,           {_,   _,   _,   _,   _,   _,   D,   H,   H,   H,   _,   _,   E},   _,    {H,   D,   _,   E}},
    {CALL_STATE_MT_CALLING,     {_,   _,   _,   _,   _,   _,   D,   D,   D,   D,   _,   _,   E},   _,    {D,   D,   _,   E}},
    {CALL_STATE_MT_RINGING,     {_,   _,   D,   D,   D,   D,   E,   D,   D,   D,   _,   D,   E},   _,    {_,   _,   _,   _}},
    {CALL_STATE_MT_TALKING,     {_,   _,   _,   _,   _,   _,   E,   D,   D,   D,   _,   D,   E},   E,    {D,   D,   D,   E}},
    {CALL_STATE_EX_NEGOTIATING, {_,   _,   _,   _,   _,   _,   D,   D,   D,   D,   _,   D,   E},   _,    {D,   D,   _,   E}},
    {CALL_STATE_EX_RINGING,     {_,   _,   _,   _,   _,   _,   _,   _,   E,   _,   _,   _,   _},   _,    {_,   _,   _,   _}},
    {CALL_STATE_EX_TALKING,     {_,   _,   _,   _,   _,   _,   D,   D,   D,   X,   _,   D,   E},   E,    {D,   X,   _,   E}},
    {CALL_STATE_FILE_TRANSFER,  {_,   _,   D,   D,   D,   D,   D,   D,   D,   D,   _,   D,   E},   _,    {_,   _,   _,   _}},
};
// clang-format on

}  // namespace

void ApplyButtonTable(const CCall& call, const Selection& selection, CMenuView& menu, CTalkView& talk) {
    const Row* row = std::ranges::find(ROWS, call.State(), &Row::state);
    if (row == std::end(ROWS)) return;

    const auto isOn = [&](Cell cell) {
        return cell == E || (cell == B && selection.m_bMyPhoneBook) || (cell == H && !call.m_bHeldByPartner) ||
               (cell == X && call.m_bExFromHold);
    };
    for (std::size_t i = 0; i < MENU_COLUMNS.size(); ++i) {
        if (row->menu[i] != _) menu.EnableButton(MENU_COLUMNS[i], isOn(row->menu[i]));
    }
    if (row->back != _) menu.ShowBackButton(isOn(row->back));
    for (std::size_t i = 0; i < TALK_COLUMNS.size(); ++i) {
        if (row->talk[i] != _) talk.EnableButton(TALK_COLUMNS[i], isOn(row->talk[i]));
    }
}

}  // namespace mirvale

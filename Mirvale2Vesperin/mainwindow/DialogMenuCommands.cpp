// What the buttons do.
#include "Mirvale2Vesperin/mainwindow/DialogMenu.h"
#include "Mirvale2Vesperin/mainwindow/PhoneLog.h"
#include "Mirvale2Vesperin/mainwindow/Timers.h"
#include "Mirvale2Vesperin/mainwindow/WaitCursor.h"
#include "MirvaleCommon/books/BookEditing.h"

namespace mirvale {

void CDialogMenu::OnCommand(MenuButton button) {
    switch (button) {
    case IDC_MENU_TALK: return OnBnClickedCall();
    case IDC_MENU_HOLD: return OnBnClickedHold();
    case IDC_MENU_TRANSFER: return OnBnClickedTransfer();
    case IDC_MENU_EXTENSION: return OnBnClickedExtension();
    case IDC_MENU_FILE_TRANSFER: return OnBnClickedFileTransfer();
    case IDC_MENU_HISTORY: return OnBnClickedHistory();
    case IDC_MENU_EDIT: return OnBnClickedEdit();
    case IDC_MENU_SEARCH: return OnBnClickedSearch();
    case IDC_MENU_SETTING: return OnBnClickedSetting();
    case IDC_MENU_MY_BOOK:
    case IDC_MENU_TOP: return OnBnClickedMyPhone();
    case IDC_MENU_EX_BOOK: return OnBnClickedExPhone();
    case IDC_MENU_END: LogButton("終了ボタン"); return m_teardown.HangUp();
    case IDC_MENU_CHAT: LogButton("チャットボタン"); return m_chat.OnBnClickedChat(m_selection);
    case IDC_MENU_NEXT: LogButton("次頁ボタン"); return m_pages.TurnPage(+1);
    case IDC_MENU_PREV: LogButton("前頁ボタン"); return m_pages.TurnPage(-1);
    case IDC_MENU_CLOSE: LogButton("閉じるボタン"); return m_views.menu.Hide();
    case IDC_MENU_BACK: m_views.menu.Hide(); return m_views.talk.Show();
    }
}

void CDialogMenu::PostCommand(MenuButton button) {
    m_mailbox.Post([this, button] { OnCommand(button); });
}

void CDialogMenu::OnCancel() {
    // From the two-party talk to the extension talk, and the number after it.
    constexpr int LAST_STATE_OF_THE_TALK_WINDOW = CALL_STATE_EX_TALKING + 1;
    m_views.menu.Hide();
    if (m_call.State() >= CALL_STATE_TALKING && m_call.State() <= LAST_STATE_OF_THE_TALK_WINDOW) m_views.talk.Show();
}

void CDialogMenu::OnBnClickedCall() {
    LogButton("通話ボタン");
    const CWaitCursor wait(m_views.desktop);
    switch (m_call.State()) {
    case CALL_STATE_IDLE: return m_twoParty.CallSelection();
    case CALL_STATE_RINGING: return m_twoParty.Answer();
    case CALL_STATE_TALKING:
    case CALL_STATE_MT_TALKING: return m_conference.InviteSelection();
    case CALL_STATE_MT_RINGING: return m_conference.Join();
    default: return;
    }
}

void CDialogMenu::OnBnClickedHold() {
    LogButton("保留ボタン");
    const CWaitCursor wait(m_views.desktop);
    m_twoParty.ToggleHold();
}

void CDialogMenu::OnBnClickedTransfer() {
    LogButton("転送ボタン");
    const CWaitCursor wait(m_views.desktop);
    m_twoParty.Transfer();
}

void CDialogMenu::OnBnClickedExtension() {
    LogButton("内線ボタン");
    const CWaitCursor wait(m_views.desktop);
    if (m_call.IsIn(CALL_STATE_HOLD)) return m_extension.CallSelection();
    if (m_call.IsIn(CALL_STATE_EX_RINGING)) return m_extension.Answer();
}

void CDialogMenu::OnBnClickedFileTransfer() {
    LogButton("ファイル転送ボタン");
    if (m_call.IsIn(CALL_STATE_IDLE)) return m_fileTransfer.SendToSelection();
    m_fileTransfer.Accept();
}

void CDialogMenu::OnBnClickedMyPhone() {
    LogButton("電話帳ボタン");
    ShowBook(true);
}

void CDialogMenu::OnBnClickedExPhone() {
    LogButton("内線電話帳ボタン");
    ShowBook(false);
}

// Searching and editing are for the own book alone.
void CDialogMenu::ShowBook(bool myBook) {
    ClearNotices();
    m_pages.ShowBook(myBook);
    for (const MenuButton button : {IDC_MENU_SEARCH, IDC_MENU_EDIT}) {
        m_views.menu.EnableButton(button, myBook && m_call.IsIn(CALL_STATE_IDLE));
    }
}

void CDialogMenu::ClearNotices() {
    m_views.menu.SetStatusText("");
    m_tray.SetTrayBlink(false);
}

// The tray menu can ask for a dialog while another is open.
bool CDialogMenu::MayOpenDialog() {
    if (m_views.dialogs.RaiseOpenDialog() || !m_call.IsIn(CALL_STATE_IDLE)) return false;
    ClearNotices();
    return true;
}

void CDialogMenu::OnBnClickedHistory() {
    LogButton("履歴ボタン");
    if (!MayOpenDialog()) return;
    // A peer added from the history shows on the page at once, beside the dialog.
    const std::optional<HistoryChoice> choice =
        m_views.dialogs.RunHistory(m_books.m_myPhoneBook, [this] { m_pages.Refresh(); });
    if (choice) m_twoParty.PostCall({.addresses = {choice->address}, .label = {.name = choice->name}});
}

void CDialogMenu::OnBnClickedEdit() {
    LogButton("編集ボタン");
    if (!m_selection.m_bMyPhoneBook || !MayOpenDialog()) return;
    m_states.BeginEdit();
    RunWhileAway([this] {
        m_views.dialogs.RunEditor(m_books.m_myPhoneBook);
        m_books.SaveMyPhoneBook();
    });
}

void CDialogMenu::OnBnClickedSearch() {
    LogButton("検索ボタン");
    if (!MayOpenDialog()) return;
    if (m_peers.Gateway().empty()) {
        return m_views.dialogs.ShowErrorMessage(
            "サーバとの接続が切断されているため、検索できません。\nサーバとの接続を確認して、再度実行してください。");
    }
    m_states.BeginSearch();
    RunWhileAway([this] { m_views.dialogs.RunSearch(m_books.m_myPhoneBook); });
}

void CDialogMenu::OnBnClickedSetting() {
    LogButton("設定ボタン");
    if (!MayOpenDialog()) return;
    m_states.BeginSetting();
    RunWhileAway([this] {
        if (m_views.dialogs.RunSettings(m_login.Options().m_bOptionR)) ApplySettings();
    });
}

// To the others the user is offline for as long as the dialog is open.
void CDialogMenu::RunWhileAway(const Task& dialog) {
    m_presence.StopTimer();
    m_presence.SendOfflineNotice();
    dialog();
    m_presence.SendPresence();
    OnBnClickedMyPhone();
    m_presence.StartTimer();
    m_states.EnterIdle();
}

void CDialogMenu::ApplySettings() {
    m_me.m_strMyName = GetClientName();
    m_login.UpdateCaption();
    m_views.talk.SetCaption(Format("%s - %s", "Mirvale", m_me.m_strMyName.c_str()));
    // The very first start waits for the settings; once they are there, the phone runs as after any start.
    if (!m_timerMarkerFiles.IsRunning()) m_timerMarkerFiles.Start(TIMER_MARKER_FILES);
    // Whoever is offline has probably just corrected the password or the gateway, and should not wait for the retry.
    if (GetUserId() == m_me.m_strMyAddress && !m_peers.Gateway().empty()) return;
    m_login.Logout();
    m_me.m_strMyAddress = GetUserId();
    m_login.Login(true);
}

bool CDialogMenu::SendUserSearch(Text searchText) {
    return m_telephone.SendControlUserSearchENQ(searchText, m_peers.Gateway());
}

bool CDialogMenu::AddPhoneBookUser(int folder, Text address, Text name) {
    if (address.empty()) return false;
    if (HasPhoneBookAddress(m_books.m_myPhoneBook, address)) {
        m_views.dialogs.ShowNotice(Format("%sさんは、既に電話帳に登録されています。", std::string(name).c_str()));
        return true;
    }
    if (!AddPhoneBookEntry(m_books.m_myPhoneBook, folder, address, name)) return false;
    m_books.SaveMyPhoneBook();
    return true;
}

bool CDialogMenu::SendGatewaySearch(Text ownAddress) {
    return m_telephone.SendGatewaySearchENQ("255.255.255.255", PORT_NEGO, ownAddress);
}

}  // namespace mirvale

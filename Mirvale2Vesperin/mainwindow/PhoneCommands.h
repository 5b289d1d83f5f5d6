// What the windows may ask of the phone. CDialogMenu implements it; all of it is for the UI thread.
#pragma once

#include "platform/Text.h"

namespace mirvale {

// The main window's buttons, by their control ids.
enum MenuButton {
    IDC_MENU_TALK = 1000,
    IDC_MENU_END = 1001,
    IDC_MENU_CHAT = 1003,
    IDC_MENU_EDIT = 1004,
    IDC_MENU_HOLD = 1005,
    IDC_MENU_EXTENSION = 1006,
    IDC_MENU_SEARCH = 1007,
    IDC_MENU_TRANSFER = 1008,
    IDC_MENU_FILE_TRANSFER = 1009,
    IDC_MENU_SETTING = 1011,
    IDC_MENU_HISTORY = 1012,
    IDC_MENU_CLOSE = 1034,
    IDC_MENU_MY_BOOK = 1036,
    IDC_MENU_EX_BOOK = 1039,
    IDC_MENU_PREV = 1043,
    IDC_MENU_NEXT = 1044,
    IDC_MENU_TOP = 1045,
    IDC_MENU_BACK = 1047,
};

// The keys of a remote control. Each window decides what they mean while the user faces it.
enum RemoteKey {
    REMOTE_KEY_MENU = 14,
    REMOTE_KEY_TALK = 15,
    REMOTE_KEY_END = 16,
    REMOTE_KEY_PAGE_DOWN = 22,
    REMOTE_KEY_PAGE_UP = 23,
};

// A click is logged; getting the keyboard focus chooses an entry too, but silently.
enum class ChosenBy { Click, Focus };

class CPhoneCommands {
public:
    virtual ~CPhoneCommands() = default;

    // Runs the handler of a main-window button now, or after the messages that are already queued.
    virtual void OnCommand(MenuButton button) = 0;
    virtual void PostCommand(MenuButton button) = 0;

    // The selection screen.
    virtual void OnMainButton(int position, ChosenBy how) = 0;
    virtual void OnSubButton(int position, ChosenBy how) = 0;
    // The user closed the main window by its title bar.
    virtual void OnCancel() = 0;

    // The in-call window.
    virtual void OpenChatDialog() = 0;
    virtual void OnRecordButton() = 0;
    virtual void UpdateRecordMark() = 0;
    virtual void SetImageQuality(int quality) = 0;
    virtual void SetFrameRate(int picturesPerSecond) = 0;

    // The recording popup and the error window.
    virtual void AcceptRecording() = 0;
    virtual void RefuseRecording() = 0;
    virtual void CancelRecordingRequest() = 0;
    virtual void RestartRecorder(int retryCode) = 0;

    // The chat windows.
    virtual bool OnChatSend(Text partner, Text text) = 0;
    virtual bool OnChatKeepAlive(Text partner) = 0;

    // The search, history and gateway dialogs. Answers come back through CDialogViews.
    virtual bool SendUserSearch(Text searchText) = 0;
    virtual bool AddPhoneBookUser(int folder, Text address, Text name) = 0;
    virtual bool SendGatewaySearch(Text ownAddress) = 0;
};

}  // namespace mirvale

// The windows as the phone's logic sees them. They show what they are told and report back through CPhoneCommands;
// every text is plain text. All of it is for the UI thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Mirvale2Vesperin/mainwindow/PhoneCommands.h"
#include "platform/Files.h"
#include "platform/Mailbox.h"

namespace mirvale {

class CMyPhoneBook;
class CPictureSurface;

// One of the selection screen's entry or group buttons.
struct PageButton {
    enum class Look { Hidden, User, Folder, LowerFolder };  // LowerFolder: the common book's second row and below
    enum class Presence { None, Absent, Present };

    Look look = Look::Hidden;
    std::string caption;  // with its line break
    Presence presence = Presence::None;
    bool enabled = true;
    bool emphasised = false;

    bool operator==(const PageButton&) const = default;
};

// All that the selection screen shows of a phone book.
struct BookPage {
    static constexpr int MAIN_BUTTONS = 15;
    static constexpr int SUB_BUTTONS = 10;

    // None hides every page control; only Own has the title and the paging buttons.
    enum class Book { None, Own, Common };

    Book book = Book::None;
    std::string title;
    bool canGoBack = false;
    bool canGoOn = false;
    bool canGoToTop = false;
    bool subBaseShown = false;
    std::array<PageButton, MAIN_BUTTONS> main;
    std::array<PageButton, SUB_BUTTONS> sub;

    bool operator==(const BookPage&) const = default;
};

// The main window. Its buttons start enabled, and IDC_MENU_BACK hidden.
class CMenuView {
public:
    virtual ~CMenuView() = default;

    // Show() restores it; the banner follows both.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() const = 0;

    virtual void SetCaption(Text caption) = 0;
    virtual void SetStatusText(Text text) = 0;
    virtual void EnableButton(MenuButton button, bool enable) = 0;
    virtual void ShowBackButton(bool show) = 0;
    virtual void ShowPage(const BookPage& page) = 0;
};

// The in-call window's buttons that the call states switch.
enum TalkButton {
    IDC_TALK_END = 1001,
    IDC_TALK_CHAT = 1003,
    IDC_TALK_HOLD = 1005,
    IDC_TALK_TRANSFER = 1015,
    IDC_TALK_RECORD = 1055,
};

// What a pane shows until a picture arrives.
enum SlotImage {
    SLOT_IMAGE_CALLING = 139,
    SLOT_IMAGE_HOLD = 141,
    SLOT_IMAGE_IDLE = 142,
    SLOT_IMAGE_TALKING = 270,
    SLOT_IMAGE_MISSED = 294,
};

enum DspMode { DSP_MODE_STORED = -1, DSP_MODE_BASE = 0, DSP_MODE_640 = 1, DSP_MODE_480 = 2 };

// The in-call window.
class CTalkView {
public:
    static constexpr int PANES = 4;

    virtual ~CTalkView() = default;

    // Show() restores it.
    virtual void Show() = 0;
    virtual void Hide() = 0;

    virtual void SetCaption(Text caption) = 0;
    virtual void SetPartnerName(Text group, Text name) = 0;
    // Told as a talk starts: whether a partner is a terminal of type 50.
    virtual void SetPartnerType50(bool type50) = 0;
    virtual void SetStatusText(Text text) = 0;
    virtual void EnableButton(TalkButton button, bool enable) = 0;

    // Takes effect with the next SetDspMode().
    virtual void SetSingleLayout(bool single) = 0;
    virtual void SetDspMode(DspMode mode) = 0;
    virtual void ShowTalkControls() = 0;
    virtual void OnFourPicture() = 0;
    virtual void ShowAllSlots() = 0;
    // A slot without a pane is ignored.
    virtual void SetSlotImage(int slot, SlotImage image) = 0;
    // While held, the slots drop the peers' pictures, also one that was drawn just before the hold began.
    virtual void HoldPictures(bool held) = 0;

    // Where the peers' image threads and the own camera draw.
    virtual std::shared_ptr<CPictureSurface> GetSlotPane(int slot) = 0;
    virtual std::shared_ptr<CPictureSurface> GetOwnPane() = 0;

    virtual void ShowRecordButton(bool show) = 0;
    // Gives the record button its "recording" pictures, or the usual ones.
    virtual void SetRecording(bool recording) = 0;
    // The indicator blinks while this is on.
    virtual void SetPartnerRecording(bool recording) = 0;
    // The timer calls CPhoneCommands::UpdateRecordMark once a second; stopping it hides the mark.
    virtual void StartRecordMarkTimer() = 0;
    virtual void StopRecordMarkTimer() = 0;
    virtual void ShowRecordMark(bool show) = 0;
};

enum PopupMode {
    POPUP_MODE_INCOMING = 0,
    POPUP_MODE_EX_INCOMING = 1,
    POPUP_MODE_FILE_REQUEST = 2,
    POPUP_MODE_FILE_PROGRESS = 3,
    POPUP_MODE_MISSED = 4,
    POPUP_MODE_RECORD_REQUEST = 5,
    POPUP_MODE_RECORD_WAIT = 6,
};

// A notification popup.
class CPopupView {
public:
    virtual ~CPopupView() = default;

    // Switches to `mode` and shows `text`, centred on the screen.
    virtual void Show(PopupMode mode, Text text) = 0;
    virtual void Hide() = 0;
    virtual void SetProgressRange(int lower, int upper) = 0;
    virtual void SetProgressPos(int position) = 0;
};

struct ChatParties {
    std::string partnerName;  // also the window's caption
    std::string partnerAddress;
    std::string partnerUserId;
    std::string myName;
    std::string myAddress;
};

// One partner's chat window. Closing it only hides it.
class CChatView {
public:
    virtual ~CChatView() = default;

    virtual void SetParties(const ChatParties& parties) = 0;
    // The partner's program version; nothing while the partner is offline.
    virtual void SetPartnerVersion(std::optional<std::uint32_t> version) = 0;
    // Comes to the front, unless the user is typing in another chat window.
    virtual void Show() = 0;
    virtual bool IsShown() const = 0;
    // Shows and logs a received text.
    virtual void AddText(Text text) = 0;
    virtual void EnableSendButton(bool enable) = 0;
};

struct HistoryChoice {
    std::string address;
    std::string name;
};

// The dialogs and message boxes. Those that return the user's answer are modal: timers and records go on meanwhile, so
// the call state may be another one when they return.
class CDialogViews {
public:
    static constexpr int NO_RETRY = -1;

    virtual ~CDialogViews() = default;

    // The modeless error window; a new message replaces the one shown.
    virtual void ShowError(Text message, int retryCode) = 0;
    void ShowErrorMessage(Text message) { ShowError(message, NO_RETRY); }
    virtual void ShowNotice(Text message) = 0;
    virtual void ShowWarning(Text message) = 0;  // under the caption "警告"
    virtual bool Confirm(Text question) = 0;
    // The same question in the same window, but nobody waits for it: `onAnswer` runs with true for yes once the user
    // answers. Several may be open at once. A question that is withdrawn goes from the screen and is never answered.
    // It is put by somebody else, so only a deliberate yes counts: いいえ is its default, the remote's keys pass it by,
    // and it never takes the keyboard from a window in which the user is typing.
    using QuestionId = int;
    virtual QuestionId Ask(Text question, std::function<void(bool)> onAnswer) = 0;
    virtual void Withdraw(QuestionId question) = 0;
    virtual bool AskForUpdate(Text caption, Text question) = 0;

    virtual std::optional<Path> ChooseFileToSend() = 0;
    virtual std::optional<Path> ChooseFileToSave(Text proposedName) = 0;

    // Brings the editor, search, settings or history dialog to the front; false when none is open.
    virtual bool RaiseOpenDialog() = 0;
    virtual void RunEditor(CMyPhoneBook& book) = 0;
    virtual void RunSearch(const CMyPhoneBook& book) = 0;
    virtual bool RunSettings(bool recordingAllowed) = 0;
    // `onBookChanged` runs each time the user has added a peer to `book`, while the dialog is still open.
    virtual std::optional<HistoryChoice> RunHistory(CMyPhoneBook& book, Task onBookChanged) = 0;
    virtual void CloseHistory() = 0;

    // Both are dropped when their dialog is not open. A search result is an address, a comma and a name.
    virtual void SetSearchResult(const std::vector<std::string>& entries) = 0;
    struct FoundGateway {
        std::string host;
        int port = 0;
    };
    virtual void SetGatewaySearchResult(const std::optional<FoundGateway>& found) = 0;

    virtual std::unique_ptr<CChatView> CreateChatView() = 0;
};

enum class TrayIcon { Normal, Blink1, Blink2 };

// The desktop around the windows.
class CDesktopView {
public:
    struct Size {
        int width = 0;
        int height = 0;
    };

    virtual ~CDesktopView() = default;

    virtual void SetTrayIcon(TrayIcon icon) = 0;
    virtual void InhibitScreenSaver(bool inhibit) = 0;
    virtual void ShowWaitCursor(bool show) = 0;
    virtual Size GetScreenSize() const = 0;
    // Ends the program once the running handler has returned.
    virtual void PostExit() = 0;
};

struct PhoneViews {
    CMenuView& menu;
    CTalkView& talk;
    CPopupView& callPopup;
    CPopupView& filePopup;
    CPopupView& missedPopup;
    CPopupView& recordPopup;
    CDialogViews& dialogs;
    CDesktopView& desktop;
};

}  // namespace mirvale

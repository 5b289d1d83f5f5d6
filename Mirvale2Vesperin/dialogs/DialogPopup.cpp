/*
 * Shows a notice whose picture, caption and buttons follow m_nMode, and turns the user's answer
 * into a command for the phone. Show() sets mode and text and brings the window to the front;
 * clicks and remote keys then lead to OnAccept() or OnRefuse(), which choose the command by the
 * mode. One object serves one notice after another, so SetMode() has to settle the visibility of
 * every control each time.
 */
#include "Mirvale2Vesperin/dialogs/DialogPopup.h"

#include <QPainter>
#include <QProgressBar>

#include <algorithm>

#include "Mirvale2Vesperin/dialogs/Attention.h"
#include "Mirvale2Vesperin/resources/Artwork.h"
#include "MirvaleCommon/controls/SkinText.h"

namespace mirvale {
namespace {

enum { IDC_ACCEPT = 1000, IDC_REFUSE = 1001, IDC_CLOSE = 1034 };

constexpr QRect FIRST_BUTTON = Edges(72, 53, 136, 100);
constexpr QRect SECOND_BUTTON = Edges(143, 53, 207, 100);
constexpr QRect PROGRESS_BAR = Edges(4, 64, 124, 90);
constexpr QRect MESSAGE = Edges(5, 4, 208, 48);
constexpr int MESSAGE_TYPE = 110;  // tenths of a point

// What differs from mode to mode. Without `answerWith`, accepting posts no menu command.
struct Mode {
    Text caption;
    PictureId background;
    const ButtonArt* accept;               // null: hidden
    const ButtonArt* refuse;               // null: the button stays as it is
    std::optional<MenuButton> answerWith;  // what accepting presses in the main window
};

// In the order of PopupMode.
// clang-format off
constexpr Mode MODES[] = {
    {"着信中",           IDB_POPUP_CALL,   &BUTTON_TALK,          nullptr,     IDC_MENU_TALK},
    {"内線着信中",       IDB_POPUP_CALL,   &BUTTON_EXTENSION,     nullptr,     IDC_MENU_EXTENSION},
    {"ファイル転送",     IDB_POPUP_CALL,   &BUTTON_FILE_TRANSFER, nullptr,     IDC_MENU_FILE_TRANSFER},
    {"ファイル転送",     IDB_POPUP_CALL,   nullptr,               &BUTTON_END, {}},
    {"着信がありました", IDB_POPUP_MISSED, nullptr,               nullptr,     {}},
    {"録画確認",         IDB_POPUP_RECORD, &BUTTON_RECORD,        nullptr,     {}},
    {"録画確認",         IDB_POPUP_RECORD, nullptr,               &BUTTON_END, {}},
};
// clang-format on

bool IsKnown(PopupMode mode) {
    // The cast turns a negative value into a huge one, so a single comparison covers both ends:
    // with seven rows 0 to 6 pass, -1 and 7 do not.
    return static_cast<std::size_t>(mode) < std::size(MODES);
}

}  // namespace

CDialogPopup::CDialogPopup(CPhoneCommands& commands, CMenuView& mainWindow)
    : CSkinnedDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_commands(commands),
      m_mainWindow(mainWindow),
      m_btnAccept(AddButton(IDC_ACCEPT, [this] { OnAccept(); })),
      m_btnRefuse(AddButton(IDC_REFUSE, BUTTON_REFUSE, [this] { OnRefuse(); })),
      m_btnClose(AddButton(IDC_CLOSE, BUTTON_CLOSE, [this] { hide(); })),
      m_progress(new QProgressBar(this)) {
    // The call background sets the fixed size once; SetMode() changes the skin and sets no size
    // itself.
    setFixedSize(CCustomBitmap(IDB_POPUP_CALL).Size());
    m_progress->setGeometry(PROGRESS_BAR);
    m_progress->setTextVisible(false);
    // Gives the accept button its first picture, as it was made without one.
    SetMode(POPUP_MODE_INCOMING);
}

// An unknown mode is remembered but leaves the window as it was. Accepting then only hides the
// popup, and refusing posts the end command.
void CDialogPopup::SetMode(PopupMode mode) {
    m_nMode = mode;
    if (!IsKnown(mode)) return;
    const Mode& row = MODES[mode];

    setWindowTitle(ToQString(row.caption));
    SetSkin(CCustomBitmap(row.background));
    if (row.accept) SetButtonArt(*m_btnAccept, *row.accept);
    if (row.refuse) SetButtonArt(*m_btnRefuse, *row.refuse);
    Place(*m_btnAccept, FIRST_BUTTON);
    Place(*m_btnRefuse, SECOND_BUTTON);
    // The refuse and close buttons share this place, and the calls below show exactly one of them.
    Place(*m_btnClose, SECOND_BUTTON);

    SetControlShown(*m_btnAccept, row.accept != nullptr);
    SetControlShown(*m_btnRefuse, mode != POPUP_MODE_MISSED);
    SetControlShown(*m_btnClose, mode == POPUP_MODE_MISSED);
    m_progress->setVisible(mode == POPUP_MODE_FILE_PROGRESS);
    m_progress->setValue(m_progress->minimum());
}

// The content is set before showNormal(), so a hidden popup does not come up with the previous
// message.
void CDialogPopup::Show(PopupMode mode, Text text) {
    SetMode(mode);
    m_strMessage = ToQString(text);
    setAccessibleDescription(m_strMessage);
    // The user may be typing elsewhere; a space must not answer a call.
    setFocus();
    CentreOnScreen();
    ClaimAttention(*this);
    showNormal();
    raise();
}

void CDialogPopup::SetProgressRange(int lower, int upper) {
    m_progress->setRange(lower, upper);
}

void CDialogPopup::SetProgressPos(int position) {
    // QProgressBar ignores a value outside its range, so without the clamp the bar would stop
    // short: in a range of 0 to 100, 130 is shown as 100.
    m_progress->setValue(std::clamp(position, m_progress->minimum(), m_progress->maximum()));
}

void CDialogPopup::OnRemoteKey(int key) {
    if (key == REMOTE_KEY_TALK) Press(*m_btnAccept);
    // Also where the button is hidden: the end key hangs up even while a missed call's notice is in front.
    if (key == REMOTE_KEY_END) Press(*m_btnRefuse);
}

void CDialogPopup::OnAccept() {
    hide();
    // A recording request goes to its own command and leaves the main window alone; the modes with
    // an `answerWith` bring the main window up before their command is posted.
    if (m_nMode == POPUP_MODE_RECORD_REQUEST) return m_commands.AcceptRecording();
    if (const auto command = IsKnown(m_nMode) ? MODES[m_nMode].answerWith : std::nullopt) {
        m_mainWindow.Show();
        m_commands.PostCommand(*command);
    }
}

// The phone hides the popup when the command has taken effect.
void CDialogPopup::OnRefuse() {
    switch (m_nMode) {
    case POPUP_MODE_RECORD_REQUEST: return m_commands.RefuseRecording();
    case POPUP_MODE_RECORD_WAIT: return m_commands.CancelRecordingRequest();
    // Calls, file transfers and the notice of a missed call all end through the same menu command.
    default: return m_commands.PostCommand(IDC_MENU_END);
    }
}

void CDialogPopup::PaintOverSkin(QPainter& painter) {
    painter.setFont(PointFont(MESSAGE_TYPE));
    painter.setPen(Qt::black);
    DrawFittedText(painter, MESSAGE, Qt::AlignLeft | Qt::AlignTop, m_strMessage, Qt::white);
}

}  // namespace mirvale

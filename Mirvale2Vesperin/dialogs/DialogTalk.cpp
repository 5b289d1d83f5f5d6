#include "Mirvale2Vesperin/dialogs/DialogTalk.h"

#include <QComboBox>
#include <QPainter>

#include <utility>
#include <vector>

#include "Mirvale2Vesperin/dialogs/Form.h"
#include "Mirvale2Vesperin/dialogs/TalkLayout.h"
#include "Mirvale2Vesperin/dialogs/VolumeSlider.h"
#include "Mirvale2Vesperin/resources/Artwork.h"
#include "MirvaleCommon/controls/CustomStatic.h"
#include "MirvaleCommon/controls/PicturePane.h"
#include "MirvaleCommon/controls/SkinText.h"
#include "shared/Paths.h"
#include "shared/Settings.h"

namespace mirvale {
namespace {

enum { IDC_FOUR_PICTURE = 1000, IDC_PHONE_BOOK = 1047 };

constexpr Millis RECORD_BLINK_PERIOD = 1s;
constexpr Millis RECORD_MARK_PERIOD = 1s;

// In tenths of a point.
constexpr int HEADER_TYPE = 130;
constexpr int STATUS_TYPE = 110;
// The header may use its whole band, which ends where its rectangle does.
constexpr QMargins HEADER_ROOM{6, 6, 6, 0};

constexpr int DEFAULT_QUALITY = 50;
constexpr int QUALITY_STEP = 10;
constexpr int DEFAULT_FRAME_RATE = 5;
constexpr int HIGHEST_FRAME_RATE = 30;

bool HasPane(int slot) {
    return slot >= 0 && slot < CTalkView::PANES;
}

// As in the settings dialog, an unknown mode counts as the small one.
const TalkLayout& LayoutFor(int mode) {
    return TALK_LAYOUTS[mode == DSP_MODE_640 || mode == DSP_MODE_480 ? mode : DSP_MODE_BASE];
}

}  // namespace

CDialogTalk::CDialogTalk(CPhoneCommands& commands, CMenuView& mainWindow, CAudioDevice& audioDevice, CClock& clock)
    : CSkinnedDialog(nullptr, Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_commands(commands),
      m_mainWindow(mainWindow),
      m_paneOwn(new CPicturePane(this)),
      m_sliderVolume(new CVolumeSlider(this, audioDevice)),
      m_staticPartnerRecording(new CCustomStatic(this)),
      m_staticRecordMark(new CCustomStatic(this)),
      m_timerRecordBlink(clock, [this] { UpdatePartnerRecordIndicator(); }),
      m_timerRecordMark(clock, [this] { m_commands.UpdateRecordMark(); }) {
    SetCaption("Mirvale - " + GetClientName());

    // In the single layout all four panes lie on one another, and the first must be on top.
    for (int slot = PANES - 1; slot >= 0; --slot) m_paneSlot[slot] = new CPicturePane(this);
    CreateButtons();
    CreatePickers();

    m_staticPartnerRecording->setAccessibleName("通話相手録画中");
    m_staticPartnerRecording->hide();
    m_staticRecordMark->SetBitmap(CCustomBitmap(IDB_RECORD_MARK));
    m_staticRecordMark->setAccessibleName("録画中");
    m_staticRecordMark->hide();

    SetDspMode(DSP_MODE_STORED);
    for (int slot = 0; slot < PANES; ++slot) SetSlotImage(slot, SLOT_IMAGE_IDLE);
}

void CDialogTalk::CreateButtons() {
    const auto press = [this](MenuButton button) { return [this, button] { m_commands.OnCommand(button); }; };
    m_btnPhoneBook = AddButton(IDC_PHONE_BOOK, BUTTON_PHONE_BOOK, [this] { BackToPhoneBook(); });
    m_btnTransfer = AddButton(IDC_TALK_TRANSFER, BUTTON_TRANSFER, press(IDC_MENU_TRANSFER));
    m_btnFourPicture = AddButton(IDC_FOUR_PICTURE, BUTTON_FOUR_PICTURES, [this] { OnFourPicture(); });
    m_btnRecord = AddButton(IDC_TALK_RECORD, BUTTON_RECORD, [this] { m_commands.OnRecordButton(); });
    m_btnHold = AddButton(IDC_TALK_HOLD, BUTTON_HOLD, press(IDC_MENU_HOLD));
    m_btnChat = AddButton(IDC_TALK_CHAT, BUTTON_CHAT, [this] { m_commands.OpenChatDialog(); });
    m_btnEnd = AddButton(IDC_TALK_END, BUTTON_END, press(IDC_MENU_END));
    m_btnRecord->hide();
}

// Both stay hidden: the call states choose the quality and the frame rate.
void CDialogTalk::CreatePickers() {
    const auto addPicker = [this](const QStringList& entries, auto onChoice) {
        auto* picker = new QComboBox(this);
        picker->addItem("システム初期値");
        picker->addItems(entries);
        picker->setEnabled(false);
        picker->hide();
        connect(picker, &QComboBox::currentIndexChanged, this, onChoice);
    };
    addPicker({"10%(最低画質)", "20%(低画質)", "30%(中画質)", "40%(高画質)", "50%(最高画質)", "60%(-----)",
               "70%(-----)", "80%(-----)", "90%(-----)", "100%(-----)"},
              [this](int choice) { m_commands.SetImageQuality(choice > 0 ? choice * QUALITY_STEP : DEFAULT_QUALITY); });

    QStringList rates;
    for (int rate = 1; rate <= HIGHEST_FRAME_RATE; ++rate) rates << QString("%1フレーム/秒").arg(rate);
    addPicker(rates, [this](int choice) { m_commands.SetFrameRate(choice > 0 ? choice : DEFAULT_FRAME_RATE); });
}

void CDialogTalk::SetDspMode(DspMode mode) {
    const int chosen = mode == DSP_MODE_STORED ? GetDspMode() : mode;
    // A larger layout that the screen cannot hold gives way to a smaller one, so that every button stays in reach.
    const std::vector<int> sizes = chosen == DSP_MODE_640 ? std::vector<int>{DSP_MODE_640, DSP_MODE_480, DSP_MODE_BASE}
                                   : chosen == DSP_MODE_480 ? std::vector<int>{DSP_MODE_480, DSP_MODE_BASE}
                                                            : std::vector<int>{chosen};
    const QSize room = RoomOnScreen(*this);
    CCustomBitmap skin;
    for (const int size : sizes) {
        m_pLayout = &LayoutFor(size);
        skin.LoadBitmapFromFile(GetModuleFolder() / m_pLayout->skinFile, m_pLayout->skin);
        if (skin.Size().width() <= room.width() && skin.Size().height() <= room.height()) break;
    }
    SetSkin(skin);
    setFixedSize(skin.Size());
    CentreOnScreen();
    LayoutControls();
    m_paneOwn->setVisible(GetCapVisible() == 1);
}

void CDialogTalk::LayoutControls() {
    const TalkLayout& layout = *m_pLayout;
    for (int slot = 0; slot < PANES; ++slot)
        m_paneSlot[slot]->setGeometry(m_bSingleLayout ? layout.singleSlot : layout.QuarterSlot(slot));
    m_paneOwn->setGeometry(layout.ownPane);
    m_sliderVolume->setGeometry(layout.volume);
    m_staticPartnerRecording->setGeometry(layout.partnerRecording);
    m_staticRecordMark->setGeometry(layout.recordMark);
    Place(*m_btnPhoneBook, layout.phoneBook);
    Place(*m_btnTransfer, layout.transfer);
    Place(*m_btnFourPicture, layout.fourPictures);
    Place(*m_btnRecord, layout.record);
    Place(*m_btnHold, layout.hold);
    Place(*m_btnChat, layout.chat);
    Place(*m_btnEnd, layout.end);
}

void CDialogTalk::SetCaption(Text caption) {
    setWindowTitle(ToQString(caption));
}

void CDialogTalk::SetPartnerName(Text group, Text name) {
    m_strHeader = group.empty() ? ToQString(name) : ToQString(group) + "\r\n" + ToQString(name);
    setAccessibleName(m_strHeader);
    update();
}

void CDialogTalk::SetStatusText(Text text) {
    m_strStatusText = ToQString(text);
    setAccessibleDescription(m_strStatusText);
    update();
}

CCustomButton& CDialogTalk::Button(TalkButton button) const {
    switch (button) {
    case IDC_TALK_CHAT: return *m_btnChat;
    case IDC_TALK_HOLD: return *m_btnHold;
    case IDC_TALK_TRANSFER: return *m_btnTransfer;
    case IDC_TALK_RECORD: return *m_btnRecord;
    case IDC_TALK_END: break;
    }
    return *m_btnEnd;
}

void CDialogTalk::EnableButton(TalkButton button, bool enable) {
    SetControlEnabled(Button(button), enable);
}

void CDialogTalk::ShowTalkControls() {
    // The button that ended the last call must not meet the next one with the focus.
    setFocus();
    m_btnFourPicture->hide();
    m_btnHold->show();
    m_btnEnd->show();
    for (int slot = 0; slot < PANES; ++slot) m_paneSlot[slot]->setVisible(slot == 0);
}

void CDialogTalk::OnFourPicture() {
    m_bSingleLayout = false;
    for (int slot = 0; slot < PANES; ++slot) SetSlotImage(slot, SLOT_IMAGE_IDLE);
    ShowAllSlots();
    LayoutControls();
}

void CDialogTalk::ShowAllSlots() {
    for (CPicturePane* pane : m_paneSlot) pane->show();
}

void CDialogTalk::SetSlotImage(int slot, SlotImage image) {
    if (!HasPane(slot)) return;
    m_pendingPlaceholder[slot] =
        SlotPictureId(image, m_bSingleLayout ? m_pLayout->singlePlaceholder : m_pLayout->quarterPlaceholder);
    if (isVisible()) ShowPendingPlaceholders();
}

// A picture decoded just before the hold would otherwise be drawn over the hold's placeholder, and stay there.
void CDialogTalk::HoldPictures(bool held) {
    for (CPicturePane* pane : m_paneSlot) pane->HoldPictures(held);
}

void CDialogTalk::ShowPendingPlaceholders() {
    for (int slot = 0; slot < PANES; ++slot) {
        const auto id = std::exchange(m_pendingPlaceholder[slot], std::nullopt);
        if (!id) continue;
        // Drawn for the pane's own size, which in the small window is half the picture's.
        const CCustomBitmap picture(*id);
        const qreal scale = picture.IsEmpty() ? 1 : qreal(m_paneSlot[slot]->width()) / picture.Size().width();
        m_paneSlot[slot]->SetPlaceholder(picture.Pixmap(devicePixelRatio() * scale));
    }
}

std::shared_ptr<CPictureSurface> CDialogTalk::GetSlotPane(int slot) {
    return HasPane(slot) ? m_paneSlot[slot]->Surface() : nullptr;
}

std::shared_ptr<CPictureSurface> CDialogTalk::GetOwnPane() {
    return m_paneOwn->Surface();
}

void CDialogTalk::ShowRecordButton(bool show) {
    SetControlShown(*m_btnRecord, show);
}

void CDialogTalk::SetRecording(bool recording) {
    SetButtonArt(*m_btnRecord, recording ? BUTTON_RECORDING : BUTTON_RECORD);
}

void CDialogTalk::SetPartnerRecording(bool recording) {
    m_staticPartnerRecording->setVisible(recording);
    if (!recording) return m_timerRecordBlink.Stop();
    UpdatePartnerRecordIndicator();
    m_timerRecordBlink.Start(RECORD_BLINK_PERIOD);
}

void CDialogTalk::UpdatePartnerRecordIndicator() {
    m_bBlinkLit = !m_bBlinkLit;
    m_staticPartnerRecording->SetBitmap(
        CCustomBitmap(m_bBlinkLit ? IDB_PARTNER_RECORDING_LIT : IDB_PARTNER_RECORDING_PALE));
}

void CDialogTalk::StartRecordMarkTimer() {
    if (m_timerRecordMark.IsRunning()) return;
    ShowRecordMark(false);
    m_timerRecordMark.Start(RECORD_MARK_PERIOD);
}

void CDialogTalk::StopRecordMarkTimer() {
    m_timerRecordMark.Stop();
    ShowRecordMark(false);
}

void CDialogTalk::ShowRecordMark(bool show) {
    m_staticRecordMark->setVisible(show);
}

void CDialogTalk::BackToPhoneBook() {
    hide();
    m_mainWindow.Show();
}

void CDialogTalk::OnRemoteKey(int key) {
    switch (key) {
    case REMOTE_KEY_MENU:
        m_mainWindow.Show();
        showMinimized();
        break;
    case REMOTE_KEY_TALK: Press(*m_btnHold); break;
    case REMOTE_KEY_END: Press(*m_btnEnd); break;
    // Down the page is towards the right end of the slider.
    case REMOTE_KEY_PAGE_DOWN: m_sliderVolume->triggerAction(QSlider::SliderPageStepAdd); break;
    case REMOTE_KEY_PAGE_UP: m_sliderVolume->triggerAction(QSlider::SliderPageStepSub); break;
    default: break;
    }
}

void CDialogTalk::PaintOverSkin(QPainter& painter) {
    CCustomBitmap(m_pLayout->ownFrame).Draw(painter, m_pLayout->ownFramePlace);

    painter.setFont(PointFont(HEADER_TYPE));
    painter.setPen(Qt::white);
    DrawFittedText(painter, m_pLayout->header + HEADER_ROOM, Qt::AlignCenter, m_strHeader);

    painter.setFont(PointFont(STATUS_TYPE));
    painter.setPen(Qt::black);
    DrawFittedText(painter, m_pLayout->status, Qt::AlignLeft, m_strStatusText);
}

void CDialogTalk::showEvent(QShowEvent* event) {
    CSkinnedDialog::showEvent(event);
    ShowPendingPlaceholders();
}

}  // namespace mirvale

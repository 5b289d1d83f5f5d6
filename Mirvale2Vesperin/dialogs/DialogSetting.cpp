/*
 * Edits the stored settings in groups, each built by a function that reads the present values into
 * its controls. Save() is reached only through accept(), once Validate() has passed, so cancelling
 * leaves those values alone. While the dialog is open, OpenPreview() runs the chosen camera, and
 * the destructor closes it. The gateway is edited in a nested dialog and held in m_gateway;
 * FirstGatewayLine() decides whether that or the stored entry counts.
 */
#include "Mirvale2Vesperin/dialogs/DialogSetting.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QRadioButton>

#include "Mirvale2Vesperin/dialogs/AddressEdit.h"
#include "Mirvale2Vesperin/dialogs/Form.h"
#include "Mirvale2Vesperin/dialogs/MessageBox.h"
#include "Mirvale2Vesperin/mainwindow/Profile.h"
#include "Mirvale2Vesperin/mainwindow/SystemDevices.h"
#include "Mirvale2Vesperin/mainwindow/session/GatewayList.h"
#include "Mirvale2Vesperin/resources/Artwork.h"
#include "MirvaleCommon/controls/PicturePane.h"
#include "MirvaleSocket/directory/NameService.h"
#include "platform/Folders.h"
#include "shared/Log.h"
#include "shared/Paths.h"
#include "shared/Settings.h"

namespace mirvale {
namespace {

constexpr int MAX_NAME = 64;
constexpr int MAX_PASSWORD = 32;
constexpr int MAX_FOLDER = 4096;
constexpr CaptureSize CAPTURE_SIZE{320, 240};
constexpr QSize PREVIEW_SIZE{160, 120};
constexpr QSize ICON_SIZE{48, 48};
constexpr int PRODUCT_TYPE = 130;  // tenths of a point
constexpr int BROWSE_WIDTH = 44;
constexpr Text FOLDER_LABEL = "録画ファイルの保存先";

// `mode` also serves as the button's id in m_pDspMode, so it must differ from row to row.
struct PictureSizeChoice {
    const char* name;
    const char* caption;
    DspMode mode;
};

// Must keep a row for DSP_MODE_BASE, which MakeFunctionGroup() falls back on when the stored mode
// has no button.
constexpr PictureSizeChoice PICTURE_SIZES[] = {
    {"sizeLarge", "大", DSP_MODE_640},
    {"sizeMedium", "中", DSP_MODE_480},
    {"sizeSmall", "小", DSP_MODE_BASE},
};

// Entry 0 means no device, and it stays selected if the stored one is not in the list. With
// devices A and B, a stored B selects entry 2 and a stored C selects entry 0, so saving then
// stores an empty name.
QComboBox* MakeDeviceCombo(const char* name, const std::vector<std::string>& devices, Text stored, char accessKey) {
    QComboBox* combo = MakeCombo(name, accessKey);
    combo->addItem("なし");
    for (const std::string& device : devices) {
        combo->addItem(ToQString(device));
        if (device == stored) combo->setCurrentIndex(combo->count() - 1);
    }
    return combo;
}

std::string ChosenDevice(const QComboBox& combo) {
    // Decided by position, not by text: entry 0, or no entry at all, gives an empty name.
    return combo.currentIndex() > 0 ? combo.currentText().toStdString() : "";
}

QWidget* MakeAboutGroup() {
    auto* icon = new QLabel;
    icon->setPixmap(LoadIcon(IDI_MIRVALE).pixmap(ICON_SIZE));
    QLabel* product = MakeLabel("Mirvale Vesperin");
    product->setFont(PointFont(PRODUCT_TYPE));
    // The version is packed with eight bits each for the lower two parts: 0x020103 is shown as
    // 2.1.3.
    QLabel* version =
        MakeNote(Format("バージョン %u.%u.%u", OWN_VERSION >> 16, OWN_VERSION >> 8 & 0xFF, OWN_VERSION & 0xFF));
    version->setObjectName("version");

    QHBoxLayout* row = MakeRow({icon});
    row->addLayout(MakeColumn({nullptr, product, version, nullptr}), 1);
    return MakeGroup("aboutGroup", "アプリケーションの情報", row);
}

// An entry without a comma is an address without a port.
GatewayFields LoadGateway() {
    // Only the first entry is used: "host1,5000" gives host1 and port 5000. An empty list, or an
    // entry that starts with the comma, gives an empty host and NO_PORT.
    CNameService::Lines lines;
    if (CNameService::LoadGatewayList(lines) == 0 || lines.front().starts_with(',')) return {.port = NO_PORT};
    const std::string& entry = lines.front();
    const std::size_t comma = entry.find(',');
    return {.host = entry.substr(0, comma),
            .port = comma == std::string::npos ? NO_PORT : LeadingInt(entry.substr(comma + 1))};
}

// Creates a real file, since permission flags alone do not tell whether writing will work. NewOnly
// makes open() fail if the name is taken, so a file that was already there is neither changed nor
// removed; the answer is then false.
bool CanCreateFilesIn(const QDir& folder) {
    QFile probe(folder.filePath("Mirvale2CheckFile.tmp"));
    if (!probe.open(QIODevice::ReadWrite | QIODevice::NewOnly)) return false;
    probe.remove();
    return true;
}

}  // namespace

CDialogSetting::CDialogSetting(QWidget* parent, CPhoneCommands& commands, CAudioDevice& audioDevice,
                               CImageDevice& imageDevice, bool recordingAllowed)
    : QDialog(parent), m_commands(commands), m_imageDevice(imageDevice), m_gateway(LoadGateway()) {
    // The order in which the groups come into the dialog is the order of the Tab key.
    auto* grid = new QGridLayout;
    SetUpForm(*this, "settingDialog", "設定", grid);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->addWidget(MakeUserGroup(), 0, 0);
    grid->addWidget(MakeGatewayGroup(), 0, 1);
    grid->addWidget(MakeDeviceGroup(audioDevice), 1, 0);
    grid->addWidget(MakePreviewGroup(), 1, 1);
    grid->addWidget(MakeFunctionGroup(), 2, 0);
    grid->addWidget(MakeAboutGroup(), 2, 1);
    QWidget* recording = MakeRecordingGroup();
    grid->addWidget(recording, 3, 0, 1, 2);
    // Hidden rather than left out, because Save() reads the controls of this group in either case.
    recording->setHidden(!recordingAllowed);

    QLabel* note = MakeNote(
        "※「アドレス」と「パスワード」は、Mirvaleユーザー登録サイトに登録いただきました\n"
        "　 「Mirvaleアドレス」と「パスワード」を入力してください。");
    QPushButton* ok = MakeButton("ok", "設定", 'S', [this] { accept(); });
    QPushButton* cancel = MakeButton("cancel", "キャンセル", NO_ACCESS_KEY, [this] { reject(); });
    grid->addLayout(MakeRow({note, nullptr, ok, cancel}), 4, 0, 1, 2);
    ok->setDefault(true);
    m_pName->setFocus();

    // A camera takes a moment to start, and may have to be refused in a message: the dialog comes up first.
    QMetaObject::invokeMethod(this, &CDialogSetting::OpenPreview, Qt::QueuedConnection);
}

CDialogSetting::~CDialogSetting() {
    // Runs before Qt deletes the child widgets, so the camera is closed while the surface of
    // m_pPreview still exists.
    m_imageDevice.CapClose();
}

QWidget* CDialogSetting::MakeUserGroup() {
    m_pName = MakeEdit("name", MAX_NAME, 'N');
    m_pName->setText(ToQString(GetClientName()));
    m_pAddress = new CAddressEdit("address", 'A');
    m_pAddress->SetAddress(GetUserId());
    m_pPassword = MakeEdit("password", MAX_PASSWORD, 'P');
    m_pPassword->setEchoMode(QLineEdit::Password);
    m_pPassword->setText(ToQString(GetUserPw()));

    QFormLayout* fields = MakeFields();
    AddField(*fields, "名前", m_pName);
    AddField(*fields, "アドレス", m_pAddress);
    AddField(*fields, "パスワード", m_pPassword);
    return MakeGroup("userGroup", "利用者の設定", fields);
}

QWidget* CDialogSetting::MakeGatewayGroup() {
    // Only a stored 1 counts as on, here and for the recording permission; the other switches take
    // any value but 0.
    m_pGatewayEnable = MakeCheckBox("gatewayEnable", "ゲートウェイを使用する", GetGatewayEnable() == 1, 'U');
    QPushButton* button = MakeButton("gateway", "設定", 'G', [this] { OnGateway(); });
    button->setAccessibleName("ゲートウェイ設定");
    // Set by hand, because toggled() reports changes only and not the state the box starts with.
    button->setEnabled(m_pGatewayEnable->isChecked());
    connect(m_pGatewayEnable, &QAbstractButton::toggled, button, &QWidget::setEnabled);
    return MakeGroup("gatewayGroup", "ゲートウェイ", MakeColumn({nullptr, m_pGatewayEnable, button, nullptr}));
}

QWidget* CDialogSetting::MakeDeviceGroup(CAudioDevice& audioDevice) {
    // Fetched once for two boxes: the speaker for the call and the one for the ringing tone choose
    // from the same outputs.
    const std::vector<std::string> outputs = audioDevice.PlayGetDeviceList();
    m_pPlayDevice = MakeDeviceCombo("playDevice", outputs, GetPlayDevice(), 'O');
    m_pRecDevice = MakeDeviceCombo("recDevice", audioDevice.RecGetDeviceList(), GetRecDevice(), 'M');
    m_pCapDevice = MakeDeviceCombo("capDevice", m_imageDevice.CapGetDeviceList(), GetCapDevice(), 'C');
    m_pOutsideDevice = MakeDeviceCombo("outsideDevice", outputs, GetOutsideDevice(), 'R');
    // Connected after the stored camera has been selected. That selection would otherwise call
    // OpenPreview() before MakePreviewGroup() has made m_pPreview.
    connect(m_pCapDevice, &QComboBox::currentIndexChanged, this, &CDialogSetting::OpenPreview);

    QFormLayout* fields = MakeFields();
    AddField(*fields, "音声出力", m_pPlayDevice);
    AddField(*fields, "音声入力（マイク）", m_pRecDevice);
    AddField(*fields, "カメラ", m_pCapDevice);
    AddField(*fields, "呼出音出力", m_pOutsideDevice);
    return MakeGroup("deviceGroup", "機器の設定", fields);
}

QWidget* CDialogSetting::MakePreviewGroup() {
    m_pPreview = new CPicturePane;
    m_pPreview->setObjectName("preview");
    m_pPreview->setFixedSize(PREVIEW_SIZE);
    m_pPreview->SetPlaceholder(MirvaleBitmaps().Pixmap(SLOT_IMAGE_IDLE, devicePixelRatio()));
    return MakeGroup("previewGroup", "カメラの映像", MakeRow({m_pPreview}));
}

QWidget* CDialogSetting::MakeFunctionGroup() {
    m_pCapVisible = MakeToggle("capVisible", GetCapVisible() != 0, 'V');
    m_pAudioProc = MakeToggle("audioProc", GetAudioProc() != 0, 'D');
    m_pImageProc = MakeToggle("imageProc", GetImageProc() != 0, 'I');

    auto* sizes = new QWidget;
    auto* sizeRow = new QHBoxLayout(sizes);
    sizeRow->setContentsMargins({});
    sizes->setMinimumHeight(m_pCapVisible->height());
    m_pDspMode = new QButtonGroup(this);
    for (const PictureSizeChoice& choice : PICTURE_SIZES) {
        auto* button = new QRadioButton(choice.caption);
        button->setObjectName(choice.name);
        // Keeps the buttons out of the Tab order; only the chosen one gets its stop back below.
        button->setFocusPolicy(Qt::ClickFocus);
        m_pDspMode->addButton(button, choice.mode);
        sizeRow->addWidget(button);
    }
    // Null if the stored value matches none of the sizes; the base size is chosen then, so one
    // button is always checked.
    QAbstractButton* stored = m_pDspMode->button(GetDspMode());
    if (!stored) stored = m_pDspMode->button(DSP_MODE_BASE);
    stored->setChecked(true);
    stored->setFocusPolicy(Qt::StrongFocus);  // Tab stops at the chosen one; Qt moves the stop along with the choice

    QFormLayout* pictures = MakeFields();
    AddField(*pictures, "自カメラ画像の表示", m_pCapVisible, {nullptr});
    AddField(*pictures, "相手画像のサイズ", sizes, {nullptr});
    QFormLayout* processing = MakeFields();
    AddField(*processing, "音声処理", m_pAudioProc);
    AddField(*processing, "画像処理", m_pImageProc);
    QHBoxLayout* row = MakeRow({});
    row->addLayout(pictures, 1);
    row->addLayout(processing);
    return MakeGroup("functionGroup", "機能の設定", row);
}

QWidget* CDialogSetting::MakeRecordingGroup() {
    m_pRecordImageRecv = MakeCheckBox("recordImageRecv", "相手画像", GetRecordImageRecv() != 0, '1');
    m_pRecordImageSend = MakeCheckBox("recordImageSend", "自画像", GetRecordImageSend() != 0, '2');
    m_pRecordAudioRecv = MakeCheckBox("recordAudioRecv", "相手音声", GetRecordAudioRecv() != 0, '3');
    m_pRecordAudioSend = MakeCheckBox("recordAudioSend", "自音声", GetRecordAudioSend() != 0, '4');
    m_pRecordPermit = MakeCheckBox("recordPermit", "通話相手の録画を許可する", GetRecordPermit() == 1, '5');
    // A recording has one picture, or none.
    connect(m_pRecordImageRecv, &QAbstractButton::clicked, this, [this] { m_pRecordImageSend->setChecked(false); });
    // Uses clicked(), which setChecked() does not emit, so clearing the other box sets off no
    // further change. Both may be off.
    connect(m_pRecordImageSend, &QAbstractButton::clicked, this, [this] { m_pRecordImageRecv->setChecked(false); });

    const std::string folder = GetPublicName();
    m_pRecordFolder = MakeEdit("recordFolder", MAX_FOLDER, NO_ACCESS_KEY);
    // The folder can be changed only through OnBrowseFolder(), which tries it out first.
    m_pRecordFolder->setReadOnly(true);
    // With nothing stored, the documents folder is shown, and Save() then writes it like a chosen
    // one.
    m_pRecordFolder->setText(ToQString(folder.empty() ? DocumentsFolder().string() : folder));
    QPushButton* browse = MakeButton("browse", "...", 'F', [this] { OnBrowseFolder(); });
    browse->setAccessibleName(ToQString(FOLDER_LABEL));
    browse->setFixedWidth(BROWSE_WIDTH);

    QFormLayout* fields = MakeFields();
    fields->addRow(MakeRow(
        {m_pRecordImageRecv, m_pRecordImageSend, m_pRecordAudioRecv, m_pRecordAudioSend, nullptr, m_pRecordPermit}));
    AddField(*fields, FOLDER_LABEL, m_pRecordFolder, {browse});
    return MakeGroup("recordingGroup", "録画の設定", fields);
}

// Runs once after the dialog has come up and again whenever another camera is chosen. The former
// camera is closed first in every case, so choosing no device just leaves the preview without one.
void CDialogSetting::OpenPreview() {
    m_imageDevice.CapClose();
    const std::string camera = ChosenDevice(*m_pCapDevice);
    if (camera.empty() || OpenCameraAtAnyDepth(m_imageDevice, camera, CAPTURE_SIZE, m_pPreview->Surface())) return;
    ShowMessageBox(this, "接続されているUSBカメラには対応していません。", MESSAGE_SETTING_ERROR);
}

void CDialogSetting::OnBrowseFolder() {
    const QString folder = QFileDialog::getExistingDirectory(this, ToQString(FOLDER_LABEL), m_pRecordFolder->text());
    // An empty path means that the user cancelled.
    if (folder.isEmpty()) return;
    if (!CanCreateFilesIn(folder)) return ShowMessageBox(this, "このフォルダは使用できません。", MESSAGE_WARNING);
    m_pRecordFolder->setText(folder);
}

// The nested dialog is given the address, so it opens only once that is complete. If it is already
// open, it is just brought to the front.
void CDialogSetting::OnGateway() {
    if (m_pGatewayDialog) return m_pGatewayDialog->raise();
    if (!CheckAddress()) return;

    CDialogSettingGateway dialog(this, m_commands, m_pAddress->GetAddress(), m_gateway);
    // Points to a local object, and only while exec() runs: this is how SetGatewaySearchResult()
    // reaches the dialog. It must be cleared before the function returns on any path.
    m_pGatewayDialog = &dialog;
    const bool confirmed = dialog.exec() == Accepted;
    m_pGatewayDialog = nullptr;
    // What a cancelled dialog found or was given counts for nothing.
    if (!confirmed) return;
    m_gateway = dialog.GetGateway();
    // From here on FirstGatewayLine() uses m_gateway instead of the stored list, both for the
    // check and for saving.
    m_bGatewayConfirmed = true;
}

void CDialogSetting::SetGatewaySearchResult(const std::optional<GatewayFields>& found) {
    // An answer that comes after the gateway dialog has closed is dropped.
    if (m_pGatewayDialog) m_pGatewayDialog->SetSearchResult(found);
}

// If a check fails, the dialog stays open and nothing is saved.
void CDialogSetting::accept() {
    WriteLogOPE("設定画面", "設定");
    if (!Validate()) return;
    Save();
    QDialog::accept();
}

// Used before the gateway dialog opens and before saving. After the message the focus goes to the
// user part if that is blank, otherwise to m_pSub.
bool CDialogSetting::CheckAddress() {
    if (!m_pAddress->GetAddress().empty()) return true;
    ShowMessageBox(this, "ユーザID、ドメイン名を正しく入力してください。", MESSAGE_SETTING_ERROR);
    (TrimmedText(*m_pAddress->m_pUser).empty() ? m_pAddress->m_pUser : m_pAddress->m_pSub)->setFocus();
    return false;
}

// Stops at the first check that fails, so the user sees one message at a time.
bool CDialogSetting::Validate() {
    // Either kind of processing may be off, but not both.
    if (!m_pAudioProc->isChecked() && !m_pImageProc->isChecked()) {
        ShowMessageBox(this, "音声処理と画像処理は、一方または両方をONにする必要があります。", MESSAGE_SETTING_ERROR);
        return false;
    }
    if (!CheckAddress()) return false;
    // Judged as the login will read it, so that a gateway that passes is one that the login tries.
    if (m_pGatewayEnable->isChecked() && !ParseGatewayLine(FirstGatewayLine())) {
        ShowMessageBox(this, "ゲートウェイ設定を正しく入力してください。", MESSAGE_SETTING_ERROR);
        return false;
    }
    return true;
}

// Expects that Validate() has passed. Device boxes set to no device are stored as empty names.
void CDialogSetting::Save() const {
    SetPlayDevice(ChosenDevice(*m_pPlayDevice));
    SetRecDevice(ChosenDevice(*m_pRecDevice));
    SetCapDevice(ChosenDevice(*m_pCapDevice));
    SetOutsideDevice(ChosenDevice(*m_pOutsideDevice));
    SetCapVisible(m_pCapVisible->isChecked());
    SetAudioProc(m_pAudioProc->isChecked());
    SetImageProc(m_pImageProc->isChecked());
    // These two have no control; writing them puts their keys where an administrator can find them.
    SetGuidance(GetGuidance());
    SetBackButton(GetBackButton());
    SetClientName(m_pName->text().toStdString());
    SetUserId(m_pAddress->GetAddress());
    SetUserPw(m_pPassword->text().toStdString());
    // Never -1, since MakeFunctionGroup() checks one button and the group is exclusive.
    SetDspMode(m_pDspMode->checkedId());
    SetRecordAudioRecv(m_pRecordAudioRecv->isChecked());
    SetRecordAudioSend(m_pRecordAudioSend->isChecked());
    SetRecordImageRecv(m_pRecordImageRecv->isChecked());
    SetRecordImageSend(m_pRecordImageSend->isChecked());
    SetRecordPermit(m_pRecordPermit->isChecked());
    SetPublicName(m_pRecordFolder->text().toStdString());
    SetGatewayEnable(m_pGatewayEnable->isChecked());
    // The check lets a gateway that the login could not use through only while ゲートウェイを使用する is off. Such a
    // one is not written, and the list stays as it was.
    if (m_bGatewayConfirmed && ParseGatewayLine(FirstGatewayLine())) {
        CNameService::Lines lines{FirstGatewayLine()};
        // Comes before the save, in case the folder does not exist yet.
        CreateDirectories(GetDataFolderPath());
        CNameService::SaveGatewayList(lines);
    }
    // The dialog offers no choice here: the size that the preview uses is the one stored.
    SetCapSize(CAPTURE_SIZE);
}

// Gives Validate() and Save() the same text to judge. A confirmed host gw1 with port 5000 becomes
// "gw1,5000". Without a confirmation the first stored line is returned unchanged, or an empty
// string if there is none; what LoadGateway() read into m_gateway plays no part then.
std::string CDialogSetting::FirstGatewayLine() const {
    if (m_bGatewayConfirmed) return Format("%s,%d", m_gateway.host.c_str(), m_gateway.port);
    CNameService::Lines lines;
    return CNameService::LoadGatewayList(lines) == 0 ? "" : lines.front();
}

}  // namespace mirvale

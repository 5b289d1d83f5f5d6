/*
 * Turns the requests of the phone's logic into dialogs. Message boxes, confirmations and file
 * choosers run modally and hand back their result. The editor, search, settings and history go
 * through Run(), which notes the open one in m_pOpenDialog, so that results that arrive meanwhile
 * find it through IfOpen(). Questions from Ask() and the error dialog are shown without waiting; a
 * question answers through its callback, as long as its entry is still in m_mapQuestion.
 */
#include "Mirvale2Vesperin/app/PhoneDialogs.h"

#include <QApplication>
#include <QScopedValueRollback>

#include "Mirvale2Vesperin/dialogs/Attention.h"
#include "Mirvale2Vesperin/dialogs/DialogChat.h"
#include "Mirvale2Vesperin/dialogs/DialogConfirm.h"
#include "Mirvale2Vesperin/dialogs/DialogEdit.h"
#include "Mirvale2Vesperin/dialogs/DialogError.h"
#include "Mirvale2Vesperin/dialogs/DialogHistory.h"
#include "Mirvale2Vesperin/dialogs/DialogSearch.h"
#include "Mirvale2Vesperin/dialogs/DialogSetting.h"
#include "Mirvale2Vesperin/dialogs/MessageBox.h"
#include "Mirvale2Vesperin/mainwindow/SystemDevices.h"
#include "MirvaleCommon/controls/SkinText.h"
#include "platform/Folders.h"

namespace mirvale {

// Only binds the references. The shell passes its CDialogMenu as `commands` before that member is
// constructed, so nothing may be called on it here.
CPhoneDialogs::CPhoneDialogs(CClock& clock, CPhoneCommands& commands, CSystemDevices& devices, QWidget& mainWindow)
    : m_clock(clock), m_commands(commands), m_devices(devices), m_mainWindow(mainWindow) {}

CPhoneDialogs::~CPhoneDialogs() {
    // The map is emptied before the first dialog is deleted, so a handler that ran during the
    // deletion would find no entry and call nobody.
    for (auto& [id, dialog] : std::exchange(m_mapQuestion, {})) delete dialog.data();
}

// A window that belonged to a blocked one would be blocked with it.
QWidget* CPhoneDialogs::Owner() const {
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal : &m_mainWindow;
}

void CPhoneDialogs::ShowError(Text message, int retryCode) {
    // Not destroyed on the spot: its own retry button may have led here.
    if (m_dlgError) m_dlgError->reject();
    m_dlgError = new CDialogError(Owner(), m_commands, message, retryCode);
    m_dlgError->setAttribute(Qt::WA_DeleteOnClose);
    ClaimAttention(*m_dlgError);
    m_dlgError->show();
}

void CPhoneDialogs::ShowNotice(Text message) {
    ShowMessageBox(Owner(), message);
}

void CPhoneDialogs::ShowWarning(Text message) {
    ShowMessageBox(Owner(), message, MESSAGE_WARNING);
}

bool CPhoneDialogs::Confirm(Text question) {
    CDialogConfirm dialog(Owner(), question);
    ClaimAttention(dialog);
    return dialog.exec() == QDialog::Accepted;
}

// Without an owner: a question about the talk must not wait for, nor block, a dialog that happens to be open.
CDialogViews::QuestionId CPhoneDialogs::Ask(Text question, std::function<void(bool)> onAnswer) {
    const QuestionId id = ++m_nLastQuestion;
    auto* dialog = new CDialogConfirm(nullptr, question, CDialogConfirm::Kind::Guarded);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog, [this, id, onAnswer = std::move(onAnswer)](int result) {
        // erase() returns 1 only while the question is still listed, so a withdrawn one gives no
        // answer. The entry goes before the callback runs: a callback that withdraws this same
        // question finds nothing and cannot delete the dialog in the middle of its own signal.
        if (m_mapQuestion.erase(id)) onAnswer(result == QDialog::Accepted);
    });
    m_mapQuestion.emplace(id, dialog);
    ClaimAttention(*dialog);
    dialog->show();
    return id;
}

void CPhoneDialogs::Withdraw(QuestionId question) {
    const auto found = m_mapQuestion.find(question);
    if (found == m_mapQuestion.end()) return;
    const QPointer<QDialog> dialog = found->second;
    // Off the list before the deletion, so that onAnswer cannot run for it. An id already answered
    // or withdrawn has returned above.
    m_mapQuestion.erase(found);
    delete dialog.data();
}

bool CPhoneDialogs::AskForUpdate(Text caption, Text question) {
    return AskYesNo(Owner(), question, {caption, MessageIcon::Information});
}

std::optional<Path> CPhoneDialogs::ChooseFileToSend() {
    return ChooseFile(QFileDialog::AcceptOpen, {});
}

std::optional<Path> CPhoneDialogs::ChooseFileToSave(Text proposedName) {
    return ChooseFile(QFileDialog::AcceptSave, proposedName);
}

std::optional<Path> CPhoneDialogs::ChooseFile(QFileDialog::AcceptMode mode, Text proposedName) {
    // A lone star also matches names without a dot.
    QFileDialog dialog(Owner(), {}, ToQString(DocumentsFolder().native()), "すべてのファイル (*)");
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Set before exec(), which would otherwise make the dialog application modal.
    dialog.setWindowModality(Qt::WindowModal);
    dialog.selectFile(ToQString(proposedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst().toStdString();
}

bool CPhoneDialogs::RaiseOpenDialog() {
    if (!m_pOpenDialog) return false;
    // Owner() and not m_pOpenDialog: with a modal message box open over the settings, the box is
    // what the user has to answer first.
    Owner()->raise();
    Owner()->activateWindow();
    return true;
}

bool CPhoneDialogs::Run(QDialog& dialog) {
    // Puts back the former value on return, not null, so that a dialog run from inside another
    // leaves the outer one registered.
    const QScopedValueRollback open(m_pOpenDialog, &dialog);
    return dialog.exec() == QDialog::Accepted;
}

void CPhoneDialogs::RunEditor(CMyPhoneBook& book) {
    CDialogEdit dialog(&m_mainWindow, book);
    Run(dialog);
}

void CPhoneDialogs::RunSearch(const CMyPhoneBook& book) {
    CDialogSearch dialog(&m_mainWindow, m_commands, book);
    Run(dialog);
}

bool CPhoneDialogs::RunSettings(bool recordingAllowed) {
    CDialogSetting dialog(&m_mainWindow, m_commands, m_devices.m_audioDevice, m_devices.m_imageDevice,
                          recordingAllowed);
    return Run(dialog);
}

std::optional<HistoryChoice> CPhoneDialogs::RunHistory(CMyPhoneBook& book, Task onBookChanged) {
    CDialogHistory dialog(&m_mainWindow, book, std::move(onBookChanged));
    return Run(dialog) ? std::optional(dialog.GetChoice()) : std::nullopt;
}

void CPhoneDialogs::CloseHistory() {
    // Ends exec() in Run() as cancelled, so RunHistory() returns nothing. No effect while another
    // dialog, or none, is open.
    if (auto* history = IfOpen<CDialogHistory>()) history->reject();
}

void CPhoneDialogs::SetSearchResult(const std::vector<std::string>& entries) {
    // A result that comes after the search was closed is dropped: IfOpen() gives null for no
    // dialog and for one of another type.
    if (auto* search = IfOpen<CDialogSearch>()) search->SetSearchResult(entries);
}

void CPhoneDialogs::SetGatewaySearchResult(const std::optional<FoundGateway>& found) {
    if (auto* settings = IfOpen<CDialogSetting>()) settings->SetGatewaySearchResult(found);
}

// Without an owner, so that a chat goes on while a dialog is open or the main window is away.
std::unique_ptr<CChatView> CPhoneDialogs::CreateChatView() {
    return std::make_unique<CDialogChat>(nullptr, m_commands, m_clock);
}

}  // namespace mirvale

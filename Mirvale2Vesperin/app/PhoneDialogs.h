// Opens the dialogs and message boxes that the phone's logic asks for. Each exists only while it is open.
// UI thread only.
#pragma once

#include <QDialog>
#include <QFileDialog>
#include <QPointer>

#include <map>

#include "Mirvale2Vesperin/dialogs/DialogSettingGateway.h"
#include "Mirvale2Vesperin/mainwindow/PhoneViews.h"

namespace mirvale {

class CClock;
class CSystemDevices;

class CPhoneDialogs final : public CDialogViews {
public:
    CPhoneDialogs(CClock& clock, CPhoneCommands& commands, CSystemDevices& devices, QWidget& mainWindow);
    ~CPhoneDialogs() override;
    CPhoneDialogs(const CPhoneDialogs&) = delete;
    CPhoneDialogs& operator=(const CPhoneDialogs&) = delete;

    void ShowError(Text message, int retryCode) override;
    void ShowNotice(Text message) override;
    void ShowWarning(Text message) override;
    bool Confirm(Text question) override;
    QuestionId Ask(Text question, std::function<void(bool)> onAnswer) override;
    void Withdraw(QuestionId question) override;
    bool AskForUpdate(Text caption, Text question) override;

    std::optional<Path> ChooseFileToSend() override;
    std::optional<Path> ChooseFileToSave(Text proposedName) override;

    bool RaiseOpenDialog() override;
    void RunEditor(CMyPhoneBook& book) override;
    void RunSearch(const CMyPhoneBook& book) override;
    bool RunSettings(bool recordingAllowed) override;
    std::optional<HistoryChoice> RunHistory(CMyPhoneBook& book, Task onBookChanged) override;
    void CloseHistory() override;

    void SetSearchResult(const std::vector<std::string>& entries) override;
    void SetGatewaySearchResult(const std::optional<FoundGateway>& found) override;

    std::unique_ptr<CChatView> CreateChatView() override;

private:
    QWidget* Owner() const;
    std::optional<Path> ChooseFile(QFileDialog::AcceptMode mode, Text proposedName);
    // True when the dialog was accepted.
    bool Run(QDialog& dialog);

    template <class Dialog>
    Dialog* IfOpen() const {
        return dynamic_cast<Dialog*>(m_pOpenDialog);
    }

    CClock& m_clock;
    CPhoneCommands& m_commands;
    CSystemDevices& m_devices;
    QWidget& m_mainWindow;
    QDialog* m_pOpenDialog = nullptr;  // the editor, the search, the settings or the history
    QPointer<QDialog> m_dlgError;      // belongs to its owner window
    // The questions that nobody waits for. They have no owner window, and belong to this object.
    std::map<QuestionId, QPointer<QDialog>> m_mapQuestion;
    QuestionId m_nLastQuestion = 0;
};

}  // namespace mirvale

// The settings dialog: the user's account and gateway, the devices with a live camera preview, and the options of
// calls and recordings. It starts from the stored settings, and has written them all when exec() returns Accepted.
// Make one for each opening: a gateway confirmed in it counts only if the settings are saved. UI thread only.
#pragma once

#include <QDialog>

#include "Mirvale2Vesperin/dialogs/DialogSettingGateway.h"

class QAbstractButton;
class QButtonGroup;
class QComboBox;

namespace mirvale {

class CAddressEdit;
class CAudioDevice;
class CImageDevice;
class CPicturePane;

class CDialogSetting final : public QDialog {
public:
    // The dialog has the camera while it is open, and leaves it closed.
    CDialogSetting(QWidget* parent, CPhoneCommands& commands, CAudioDevice& audioDevice, CImageDevice& imageDevice,
                   bool recordingAllowed);
    ~CDialogSetting() override;

    // Dropped unless the gateway dialog is waiting for it.
    void SetGatewaySearchResult(const std::optional<GatewayFields>& found);

    void accept() override;

private:
    QWidget* MakeUserGroup();
    QWidget* MakeGatewayGroup();
    QWidget* MakeDeviceGroup(CAudioDevice& audioDevice);
    QWidget* MakePreviewGroup();
    QWidget* MakeFunctionGroup();
    QWidget* MakeRecordingGroup();

    void OpenPreview();
    void OnBrowseFolder();
    void OnGateway();
    bool CheckAddress();
    // The first line of the gateway list as it will be once the settings are saved.
    std::string FirstGatewayLine() const;
    bool Validate();
    void Save() const;

    CPhoneCommands& m_commands;
    CImageDevice& m_imageDevice;
    // The first of the gateway list, until the gateway dialog confirms another.
    GatewayFields m_gateway;
    bool m_bGatewayConfirmed = false;
    CDialogSettingGateway* m_pGatewayDialog = nullptr;  // while it is open

    QLineEdit* m_pName = nullptr;
    CAddressEdit* m_pAddress = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QAbstractButton* m_pGatewayEnable = nullptr;
    QComboBox* m_pPlayDevice = nullptr;
    QComboBox* m_pRecDevice = nullptr;
    QComboBox* m_pCapDevice = nullptr;
    QComboBox* m_pOutsideDevice = nullptr;
    CPicturePane* m_pPreview = nullptr;
    QAbstractButton* m_pCapVisible = nullptr;
    QButtonGroup* m_pDspMode = nullptr;
    QAbstractButton* m_pAudioProc = nullptr;
    QAbstractButton* m_pImageProc = nullptr;
    QAbstractButton* m_pRecordImageRecv = nullptr;
    QAbstractButton* m_pRecordImageSend = nullptr;
    QAbstractButton* m_pRecordAudioRecv = nullptr;
    QAbstractButton* m_pRecordAudioSend = nullptr;
    QAbstractButton* m_pRecordPermit = nullptr;
    QLineEdit* m_pRecordFolder = nullptr;
};

}  // namespace mirvale

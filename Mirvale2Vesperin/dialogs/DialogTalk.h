// The window that the user sees during a call: the partners' pictures, the own one, the volume and the call's buttons.
// UI thread only; the image threads draw through the surfaces that it hands out.
#pragma once

#include <array>
#include <optional>

#include "Mirvale2Vesperin/dialogs/SkinnedDialog.h"
#include "Mirvale2Vesperin/mainwindow/PhoneViews.h"
#include "platform/Clock.h"

namespace mirvale {

class CAudioDevice;
class CCustomStatic;
class CPicturePane;
class CVolumeSlider;
struct TalkLayout;

class CDialogTalk final : public CSkinnedDialog, public CTalkView {
public:
    // Hidden, in the stored display mode. None of the first three is used before the window is shown.
    CDialogTalk(CPhoneCommands& commands, CMenuView& mainWindow, CAudioDevice& audioDevice, CClock& clock);

    void Show() override { RestoreBehindMessages(); }
    void Hide() override { hide(); }
    void SetCaption(Text caption) override;
    void SetPartnerName(Text group, Text name) override;
    // Such a partner looks the same as any other here.
    void SetPartnerType50(bool) override {}
    void SetStatusText(Text text) override;
    void EnableButton(TalkButton button, bool enable) override;

    void SetSingleLayout(bool single) override { m_bSingleLayout = single; }
    void SetDspMode(DspMode mode) override;
    void ShowTalkControls() override;
    void OnFourPicture() override;
    void ShowAllSlots() override;
    void SetSlotImage(int slot, SlotImage image) override;
    void HoldPictures(bool held) override;
    std::shared_ptr<CPictureSurface> GetSlotPane(int slot) override;
    std::shared_ptr<CPictureSurface> GetOwnPane() override;

    void ShowRecordButton(bool show) override;
    void SetRecording(bool recording) override;
    void SetPartnerRecording(bool recording) override;
    void StartRecordMarkTimer() override;
    void StopRecordMarkTimer() override;
    void ShowRecordMark(bool show) override;

    void OnRemoteKey(int key) override;
    // The close box of the title bar leads back to the phone book; the call goes on.
    void reject() override { BackToPhoneBook(); }

protected:
    void PaintOverSkin(QPainter& painter) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateButtons();
    void CreatePickers();
    void LayoutControls();
    void ShowPendingPlaceholders();
    void UpdatePartnerRecordIndicator();
    void BackToPhoneBook();
    CCustomButton& Button(TalkButton button) const;

    CPhoneCommands& m_commands;
    CMenuView& m_mainWindow;
    const TalkLayout* m_pLayout = nullptr;
    bool m_bSingleLayout = true;
    QString m_strHeader;
    QString m_strStatusText;

    std::array<CPicturePane*, PANES> m_paneSlot{};
    // Drawn when the window appears, so that a phone that only stands by draws none.
    std::array<std::optional<int>, PANES> m_pendingPlaceholder;
    CPicturePane* m_paneOwn;
    CVolumeSlider* m_sliderVolume;
    CCustomButton *m_btnPhoneBook{}, *m_btnTransfer{}, *m_btnFourPicture{}, *m_btnRecord{};
    CCustomButton *m_btnHold{}, *m_btnChat{}, *m_btnEnd{};

    CCustomStatic* m_staticPartnerRecording;
    CCustomStatic* m_staticRecordMark;
    bool m_bBlinkLit = false;
    CTimer m_timerRecordBlink;
    CTimer m_timerRecordMark;
};

}  // namespace mirvale

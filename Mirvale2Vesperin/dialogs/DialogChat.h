// One partner's chat window. It hands what the user writes to the phone, keeps the partner's chat log, and asks for
// the chat path to be kept open for as long as it exists, hidden or not. UI thread only.
#pragma once

#include <QDialog>

#include "Mirvale2Vesperin/mainwindow/PhoneViews.h"
#include "platform/Clock.h"

class QSplitter;

namespace mirvale {

class CChatInput;
class CChatLog;
class CChatTranscript;
struct ChatFont;
enum class Speaker;

class CDialogChat final : public QDialog, public CChatView {
public:
    // Starts hidden. Whoever owns it destroys it before its parent.
    CDialogChat(QWidget* parent, CPhoneCommands& commands, CClock& clock = SystemClock());

    void SetParties(const ChatParties& parties) override;
    void SetPartnerVersion(std::optional<std::uint32_t> version) override { m_partnerVersion = version; }
    void Show() override;
    bool IsShown() const override { return isVisible(); }
    void AddText(Text text) override;
    void EnableSendButton(bool enable) override;

    void reject() override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QLayout* MakeButtons();
    void RestoreSize();
    void ApplyFont(const ChatFont& font);
    void ShowInactive();
    CChatLog Log() const;
    void Record(Speaker speaker, Text text);

    void OnSend();
    void OnPastLog();
    void OnDeleteLog();
    void OnFont();
    void OnSaveSize();

    CPhoneCommands& m_commands;
    CClock& m_clock;
    ChatParties m_parties;
    std::optional<std::uint32_t> m_partnerVersion;
    CTimer m_timerKeepAlive;
    int m_nSplitPos = 0;  // the view's share, in thousandths

    QSplitter* m_pSplitter;
    CChatTranscript* m_pView;
    CChatInput* m_pInput;
    QPushButton* m_pSend = nullptr;
};

}  // namespace mirvale

// Text chat: one window for each partner, and the UDP channel that is set up when there is a text to send.
// Whoever writes first gets a window among a few such windows, and every partner is held to a pace, so a flood of texts
// or of invented senders costs a bounded amount of memory and disk. When they are all taken, a new writer takes the
// place of the one that has been quiet longest among those that the user has closed. UI thread only.
#pragma once

#include <map>

#include "Mirvale2Vesperin/mainwindow/Peers.h"
#include "Mirvale2Vesperin/mainwindow/PhoneViews.h"
#include "Mirvale2Vesperin/mainwindow/calls/Call.h"
#include "Mirvale2Vesperin/mainwindow/features/ChatPace.h"

namespace mirvale {

class CChat {
public:
    // Windows that a sender outside the own phone book and the call has opened by writing first.
    static constexpr std::size_t MAX_UNASKED_WINDOWS = 16;

    CChat(CClock& clock, CTelephone& telephone, CPeers& peers, const CMyPhoneBook& book, const CCall& call,
          const Profile& me, CDialogViews& dialogs)
        : m_clock(clock),
          m_telephone(telephone),
          m_peers(peers),
          m_myPhoneBook(book),
          m_call(call),
          m_me(me),
          m_dialogs(dialogs) {}

    // The chat buttons of the selection screen and of the in-call window.
    void OnBnClickedChat(const Selection& selection);
    void OpenChatDialog();

    bool IsAnyWindowOpen() const;
    // Tells every window whether its partner is online.
    void UpdateChatUserInfo();
    void OnLoggedOut();

    // From the windows.
    bool OnChatSend(Text partner, Text text);
    bool OnChatKeepAlive(Text partner);

    // From the engine.
    void OnUDPChatControl(const std::string& partner, const T_CONTROL& record);
    void OnChatAddr(const std::string& partner, const AddressAnswer& own);
    void OnUDPChatAddr(const std::string& partner, const T_CONTROL& record);
    void OnChatText(const std::string& partner, Text text);
    void OnControlChat(const std::string& partner, const T_CONTROL& record);
    void OnUDPChatControlData(Text partner);
    void OnChatTimeout(Text partner);

private:
    struct ChatWindow {
        std::unique_ptr<CChatView> view;
        CChatPace pace;
        bool asked = false;  // opened by the user, or for somebody in the own phone book or in the call
        Millis lastText{};   // when the partner's last text was shown
    };

    void Open(const std::string& partner, Text name);
    CChatView& WindowOf(const std::string& partner, Text name);
    // Null when the sender would be one unasked window too many.
    ChatWindow* WindowForText(const std::string& partner);
    // False when every unasked window is in view.
    bool MakeRoomForUnasked();
    void Fill(const std::string& partner, ChatWindow& window, Text name);
    // False when the text was not shown.
    bool ShowText(const std::string& partner, Text text);
    void EnableSendButton(Text partner, bool enable);
    void DiscoverOwnAddress(Text partner);
    void SendPendingText(Text partner);

    CClock& m_clock;
    CTelephone& m_telephone;
    CPeers& m_peers;
    const CMyPhoneBook& m_myPhoneBook;
    const CCall& m_call;
    const Profile& m_me;
    CDialogViews& m_dialogs;
    std::map<std::string, ChatWindow, std::less<>> m_listChatDialog;
};

}  // namespace mirvale

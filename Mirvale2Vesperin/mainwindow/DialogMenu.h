// The phone behind the main window. It owns the engine, the directory, the books and one collaborator for each topic,
// and routes buttons and records to them. It knows no widget: the windows are the PhoneViews that it is given.
// UI thread only.
#pragma once

#include <deque>

#include "Mirvale2Vesperin/mainwindow/calls/Admission.h"
#include "Mirvale2Vesperin/mainwindow/calls/Conference.h"
#include "Mirvale2Vesperin/mainwindow/calls/ExtensionCall.h"
#include "Mirvale2Vesperin/mainwindow/calls/Teardown.h"
#include "Mirvale2Vesperin/mainwindow/calls/TwoPartyCall.h"
#include "Mirvale2Vesperin/mainwindow/features/BookPages.h"
#include "Mirvale2Vesperin/mainwindow/features/Chat.h"
#include "Mirvale2Vesperin/mainwindow/features/FileTransfer.h"
#include "Mirvale2Vesperin/mainwindow/features/PhoneBooks.h"
#include "Mirvale2Vesperin/mainwindow/features/RecordingControl.h"
#include "Mirvale2Vesperin/mainwindow/session/Login.h"
#include "Mirvale2Vesperin/mainwindow/session/Presence.h"
#include "MirvaleSocket/directory/NewsClient.h"

namespace mirvale {

class CDialogMenu final : public CPhoneCommands, public CTelephoneListener {
public:
    // The devices and the views are not used before OnInitDialog(), and must outlive this object.
    CDialogMenu(CClock& clock, CPhoneDevices& devices, const PhoneViews& views, const Path& dataFolder);
    ~CDialogMenu() override;

    // The start-up; false when the program is to end at once.
    bool OnInitDialog();
    // The shutdown. Nothing is sent or captured after it.
    void DestroyWindow();

    // Calls an address that came from outside, once the login under way is through.
    void CallAddress(const std::string& address);
    const CCall& GetCall() const { return m_call; }

    // CPhoneCommands (DialogMenuCommands.cpp)
    void OnCommand(MenuButton button) override;
    void PostCommand(MenuButton button) override;
    void OnMainButton(int position, ChosenBy how) override { m_pages.SelectMainButton(position, how); }
    void OnSubButton(int position, ChosenBy how) override { m_pages.SelectSubButton(position, how); }
    void OnCancel() override;
    void OpenChatDialog() override { m_chat.OpenChatDialog(); }
    void OnRecordButton() override { m_recording.OnRecordButton(); }
    void UpdateRecordMark() override { m_views.talk.ShowRecordMark(m_media.IsSlot4PartnerTalking()); }
    void SetImageQuality(int quality) override { m_media.Pictures().m_pace.m_nImageQuality = quality; }
    void SetFrameRate(int picturesPerSecond) override { m_media.Pictures().m_pace.m_nFrameRate = picturesPerSecond; }
    void AcceptRecording() override { m_recording.AcceptRecording(); }
    void RefuseRecording() override { m_recording.RefuseRecording(); }
    void CancelRecordingRequest() override { m_recording.CancelRecordingRequest(); }
    void RestartRecorder(int retryCode) override { m_recording.RestartRecorder(retryCode); }
    // WM_RECORD_STATUS, as the recorder reports it.
    void OnRecordStatus(RecordStatus status, bool withText) { m_recording.OnRecordStatus(status, withText); }
    bool OnChatSend(Text partner, Text text) override { return m_chat.OnChatSend(partner, text); }
    bool OnChatKeepAlive(Text partner) override { return m_chat.OnChatKeepAlive(partner); }
    bool SendUserSearch(Text searchText) override;
    bool AddPhoneBookUser(int folder, Text address, Text name) override;
    bool SendGatewaySearch(Text ownAddress) override;

    // CTelephoneListener (DialogMenuRecords.cpp)
    void OnControlRecord(SocketMessage message, const std::string& sender, T_CONTROL record) override;
    void OnClosed(const std::string& name, CloseReason reason) override;
    void OnReplyTimeout(SocketMessage message, const std::string& address) override;
    void OnAudioAddr(const std::string& peer, const AddressAnswer& own) override { m_media.OnAudioAddr(peer, own); }
    void OnImageAddr(const std::string& peer, const AddressAnswer& own) override { m_media.OnImageAddr(peer, own); }
    void OnChatAddr(const std::string& peer, const AddressAnswer& own) override { m_chat.OnChatAddr(peer, own); }
    void OnChatText(const std::string& peer, const std::string& text) override { m_chat.OnChatText(peer, text); }
    void OnTCPAudioInit(const std::string& peer, Kind kind, const ChannelStart& start) override;
    void OnTCPImageInit(const std::string& peer, Kind kind, const ChannelStart& start) override;
    void OnGatewayFound(const std::string& name, const T_BROADCAST& record) override;
    void OnGatewaySearchTimeout(const std::string& name) override;

private:
    void ProcVersionUpdate();
    bool StartEngine();
    void GoOnline(bool devicesFound);
    void OnLoggedIn();
    void OnPresenceChanged();
    void PollMarkerFiles();

    void OnBnClickedCall();
    void OnBnClickedHold();
    void OnBnClickedTransfer();
    void OnBnClickedExtension();
    void OnBnClickedFileTransfer();
    void OnBnClickedMyPhone();
    void OnBnClickedExPhone();
    void OnBnClickedHistory();
    void OnBnClickedEdit();
    void OnBnClickedSearch();
    void OnBnClickedSetting();
    void ShowBook(bool myBook);
    void ClearNotices();
    bool MayOpenDialog();
    void RunWhileAway(const Task& dialog);
    void ApplySettings();

    struct ReceivedRecord {
        SocketMessage message;
        std::string sender;
        T_CONTROL record;
    };
    void HandleFirstRecord();
    void HandleRecord(const ReceivedRecord& received);
    void Route(SocketMessage message, const std::string& sender, const T_CONTROL& record);
    void RouteFromKnownPeer(SocketMessage message, const CPeer& peer, const T_CONTROL& record);
    void OnControlUserSearch(const T_CONTROL& record);

    CClock& m_clock;
    CPhoneDevices& m_devices;
    const PhoneViews m_views;

    Profile m_me;
    Selection m_selection;
    CCall m_call;
    CNameService m_nameService;
    CPhoneBooks m_books;
    CTelephone m_telephone;
    CNewsClient m_newsClient;
    const std::vector<std::string> m_arrNews;

    CPeers m_peers;
    CAdmission m_admission;
    CTones m_tones;
    CTrayBlink m_tray;
    CCallHistory m_history;
    CLiveness m_liveness;
    CMediaFlow m_media;
    CRecordingControl m_recording;
    CCallStates m_states;
    const CallContext m_context;
    CTwoPartyCall m_twoParty;
    CConference m_conference;
    CExtensionCall m_extension;
    CFileTransfer m_fileTransfer;
    CTeardown m_teardown;
    CChat m_chat;
    CBookPages m_pages;
    CPresence m_presence;
    CLogin m_login;

    bool m_bRunning = false;
    CTimer m_timerMarkerFiles;
    // Those that came while another was being handled or waited, oldest first.
    std::deque<ReceivedRecord> m_listRecords;
    bool m_bHandlingRecord = false;
    CMailbox m_mailbox;
};

}  // namespace mirvale

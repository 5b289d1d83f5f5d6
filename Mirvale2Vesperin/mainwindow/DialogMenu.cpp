// Construction, start-up and shutdown.
#include "Mirvale2Vesperin/mainwindow/DialogMenu.h"

#include "Mirvale2Vesperin/mainwindow/DeviceCheck.h"
#include "Mirvale2Vesperin/mainwindow/Timers.h"
#include "Mirvale2Vesperin/mainwindow/session/MarkerFiles.h"
#include "Mirvale2Vesperin/mainwindow/update/OnlineUpdate.h"
#include "shared/Paths.h"

namespace mirvale {

CDialogMenu::CDialogMenu(CClock& clock, CPhoneDevices& devices, const PhoneViews& views, const Path& dataFolder)
    : m_clock(clock),
      m_devices(devices),
      m_views(views),
      m_me{.dataFolder = dataFolder},
      m_books(dataFolder),
      m_telephone(clock),
      m_newsClient(clock),
      m_peers(m_telephone, m_nameService, m_books.m_myPhoneBook),
      m_admission(m_telephone, m_peers, m_call),
      m_tones(clock, devices, m_views.dialogs),
      m_tray(clock, m_views.desktop),
      m_history(clock, m_me, m_peers, m_books.m_myPhoneBook),
      m_liveness(clock, m_telephone, m_peers, m_call),
      m_media(clock, m_telephone, m_peers, m_call, devices, m_views.talk),
      m_recording(clock, m_telephone, m_peers, m_call, m_views),
      m_states(m_call, m_peers, m_me, m_selection, m_tones, m_media, m_recording, m_views),
      m_context{m_telephone, m_peers, m_call, m_states, m_media,     m_liveness,
                m_history,   m_tones, m_tray, m_me,     m_selection, m_views},
      m_twoParty(m_context),
      m_conference(m_context, clock),
      m_extension(m_context, m_twoParty),
      m_fileTransfer(m_context),
      m_teardown(m_context, m_fileTransfer, m_recording),
      m_chat(m_clock, m_telephone, m_peers, m_books.m_myPhoneBook, m_call, m_me, m_views.dialogs),
      m_pages(m_books.m_myPhoneBook, m_books.m_exPhoneBook, m_peers, m_me, m_selection, m_views),
      m_presence(clock, m_telephone, m_nameService, m_peers, m_books.m_myPhoneBook, m_call, m_me,
                 [this] { OnPresenceChanged(); }),
      m_login(clock, m_telephone, m_nameService, m_peers, m_me, m_views,
              {.onLoggedIn = [this] { OnLoggedIn(); },
               .onLoggedOut =
                   [this] {
                       m_pages.Refresh();
                       m_chat.OnLoggedOut();
                   },
               .isSettingOpen = [this] { return m_call.State() == CALL_STATE_SETTING; }}),
      m_timerMarkerFiles(clock, [this] { PollMarkerFiles(); }) {}

CDialogMenu::~CDialogMenu() {
    DestroyWindow();
}

bool CDialogMenu::OnInitDialog() {
    SetAppVersion(OWN_VERSION);
    ProcVersionUpdate();
    CreateDirectories(m_me.dataFolder);
    WriteInstApp(m_me.dataFolder);
    ProbeCamera(m_devices);
    if (!StartEngine()) return false;
    m_books.Load();
    m_bRunning = true;

    const int earlierStarts = GetBootCount();
    SetBootCount(earlierStarts + 1);
    const bool devicesFound = CheckDevices(m_devices, m_views.dialogs);
    if (earlierStarts != 0) GoOnline(devicesFound);
    if (earlierStarts == 0 || !devicesFound) PostCommand(IDC_MENU_SETTING);
    m_liveness.StartPartnerCheck();
    return true;
}

void CDialogMenu::ProcVersionUpdate() {
    const auto loadServerList = [] {
        CNameService::Lines servers;
        CNameService::LoadUpdateServerList(servers);
        return servers;
    };
    COnlineUpdate(
        m_clock, GetModulePath(), m_me.dataFolder,
        {.loadServerList = loadServerList,
         .ask = [this](Text caption, Text question) { return m_views.dialogs.AskForUpdate(caption, question); },
         .postExit = [this] { m_views.desktop.PostExit(); }})
        .ProcVersionUpdate();
}

bool CDialogMenu::StartEngine() {
    m_telephone.m_nControlPort = m_telephone.m_nAudioPort = m_telephone.m_nImagePort = CTelephone::NO_SERVER;
    m_telephone.m_pMyAddress = &m_me.m_strMyAddress;
    if (m_telephone.InitInstance(*this)) return true;
    m_views.dialogs.ShowNotice(
        "初期処理に失敗しました。\n通信設定に問題がないか確認して下さい。\n"
        "（TCP/IPの使用ポートが他アプリケーションと重複している可能性があります）");
    m_views.desktop.PostExit();
    return false;
}

void CDialogMenu::GoOnline(bool devicesFound) {
    m_me.m_strMyName = GetClientName();
    m_me.m_strMyAddress = GetUserId();
    OnBnClickedMyPhone();
    m_login.UpdateCaption();
    m_login.Login(true);
    m_timerMarkerFiles.Start(TIMER_MARKER_FILES);
    m_presence.StartTimer();
    if (!devicesFound) return;
    m_presence.SendPresence();
    m_states.EnterIdle();
}

void CDialogMenu::DestroyWindow() {
    if (!std::exchange(m_bRunning, false)) return;
    m_mailbox.Clear();
    m_tray.SetTrayBlink(false);
    m_tones.StopEffectSound();
    m_media.StopAll();
    m_teardown.HangUpAll();
    for (const auto line : {CCallHistory::EXTENSION_LINE, CCallHistory::MAIN_LINE}) m_history.CompleteHistory(line);
    m_presence.SendOfflineNotice();
    m_telephone.ExitInstance();
    m_books.SaveMyPhoneBook();
    m_recording.Shutdown();
}

void CDialogMenu::OnLoggedIn() {
    if (m_login.Options().m_bOptionR) m_recording.StartRecorder();
    // With a dialog open the user is away, and is announced when it closes.
    if (!m_call.IsIn(CALL_STATE_SETTING)) m_presence.SendPresence();
    m_newsClient.SendNewsRequest(m_peers.Gateway(), PORT_NEWS, m_arrNews);
    m_newsClient.SendTelopRequest(m_peers.Gateway(), PORT_NEWS, m_arrNews);
}

void CDialogMenu::OnPresenceChanged() {
    m_pages.Refresh();
    m_chat.UpdateChatUserInfo();
}

void CDialogMenu::CallAddress(const std::string& address) {
    m_login.WhenSettled([this, address] { m_twoParty.PostCall({.addresses = {address}}); });
}

void CDialogMenu::PollMarkerFiles() {
    const Path& folder = m_me.dataFolder;
    if (ExistStatusRequest(folder)) {
        DeleteStatusRequest(folder);
        WriteStatusAnswer(folder, m_call.State());
    }
    if (!m_call.IsIn(CALL_STATE_IDLE) || m_chat.IsAnyWindowOpen()) return;

    // The start that asks this phone to end takes its place, and makes the call that waits, if one does.
    if (ReadEndApp(folder)) {
        DeleteEndApp(folder);
        WriteBootApp(folder, m_views.menu.IsShown() ? "-SHOW" : "-HIDE");
        m_timerMarkerFiles.Stop();
        return m_views.desktop.PostExit();
    }
    if (const std::optional<std::string> address = ReadTalkAddress(folder)) {
        DeleteTalkAddress(folder);
        if (!address->empty()) CallAddress(*address);
    }
}

}  // namespace mirvale

#include "Mirvale2Vesperin/mainwindow/session/Login.h"

#include "Mirvale2Vesperin/mainwindow/Timers.h"
#include "Mirvale2Vesperin/mainwindow/session/GatewayList.h"
#include "shared/Log.h"
#include "shared/Settings.h"
#include "shared/SiteConfig.h"

namespace mirvale {
namespace {

std::optional<Text> TextAfter(Text text, Text key) {
    const std::size_t at = text.find(key);
    return at == Text::npos ? std::nullopt : std::optional(text.substr(at + key.size()));
}

}  // namespace

CLogin::CLogin(CClock& clock, CTelephone& telephone, CNameService& nameService, CPeers& peers, const Profile& me,
               const PhoneViews& views, Events events)
    : m_clock(clock),
      m_telephone(telephone),
      m_nameService(nameService),
      m_peers(peers),
      m_me(me),
      m_views(views),
      m_events(std::move(events)),
      m_timerGatewayHb(clock, [this] { OnHeartbeat(); }),
      m_timerLoginRetry(clock, [this] { Login(true); }),
      m_timerRelogin(clock, [this] { Login(false); }) {}

bool CLogin::Login(bool reset) {
    if (reset) Logout();
    for (const auto& [host, port] : LoadGateways()) {
        if (!m_telephone.CreateControlClient(host, host, port, {})) continue;
        if (m_telephone.SendControlConnectENQ(host, m_me.m_strMyAddress, GetUserPw(), OWN_VERSION, OWN_TERMINAL_TYPE,
                                              {})) {
            m_strPendingGateway = host;
            m_peers.Await(host, CMD_CONNECT);
            return true;
        }
        DropGateway(host);
    }
    GiveUp();
    return false;
}

void CLogin::Logout() {
    const std::string gateway = m_nameService.GetGateway();
    if (gateway.empty()) return DropGateway(std::exchange(m_strPendingGateway, {}));
    m_telephone.SendControlDisConnectENQ(gateway, {});
    ResetLogin();
}

void CLogin::WhenSettled(Task task) {
    m_whenSettled = std::move(task);
    if (m_strPendingGateway.empty() || !m_nameService.GetGateway().empty()) Settle();
}

void CLogin::Settle() {
    if (const Task task = std::exchange(m_whenSettled, nullptr)) task();
}

void CLogin::UpdateCaption() {
    const bool online = !m_nameService.GetGateway().empty();
    m_views.menu.SetCaption(
        Format(online ? "%s - %s(オンライン)" : "%s - %s(オフライン)", "Mirvale", GetClientName().c_str()));
}

void CLogin::OnTelConnect(const std::string& gateway, const T_CONTROL& record) {
    if (record.header.kind == KIND_ACK) {
        ReadLoginAnswer(record);
        return SetLoggedIn(gateway);
    }
    m_telephone.SendControlDisConnectENQ(gateway, {});
    GiveUp();
    ReportRefusal();
}

// The retry every 30 s meets the same refusal until the user has changed the address or the password, and one box
// says it all. Only a hash is kept, so the password stays in the settings alone.
void CLogin::ReportRefusal() {
    const std::size_t cause = std::hash<std::string>{}(m_me.m_strMyAddress + '\n' + GetUserPw());
    if (m_nRefusalShown == cause || (m_events.isSettingOpen && m_events.isSettingOpen())) return;
    m_nRefusalShown = cause;
    m_views.dialogs.ShowErrorMessage(
        "ログインに失敗しました。\nMirvaleアドレス、パスワード及びインターネットへの接続を確認してください。");
}

void CLogin::ReadLoginAnswer(const T_CONTROL& record) {
    CRecordReader body = record.Body();
    body.String();
    std::vector<std::string> gatewayLines;
    for (const std::string& item : body.Items()) {
        if (const std::optional<Text> letters = TextAfter(item, "OPTION:")) {
            m_extOption.Parse(*letters);
        } else if (const std::optional<Text> relay = TextAfter(item, "MVSVIP:")) {
            m_nameService.SetOverGatewayServer(*relay);
            m_nameService.SetOverTaklAddress(m_me.m_strMyAddress);
        } else {
            gatewayLines.push_back(item);
        }
    }
    ReplaceGatewayList(std::move(gatewayLines));
}

void CLogin::SetLoggedIn(const std::string& gateway) {
    // A renewal starts from the top of the list and may reach another gateway than last time.
    if (const std::string old = m_nameService.GetGateway(); old != gateway) DropGateway(old);
    m_strPendingGateway.clear();
    m_nRefusalShown.reset();
    m_nameService.SetGateway(gateway);
    m_nameService.SetDNSServer(gateway);
    m_timerLoginRetry.Stop();
    m_timerGatewayHb.Start(TIMER_GATEWAY_HB);
    m_timerRelogin.Start(TIMER_RELOGIN);
    UpdateCaption();
    m_events.onLoggedIn();
    Settle();
}

// The list may be out of date, so the retry gets the site's current one.
void CLogin::GiveUp() {
    DownloadGatewayList(m_clock, GetServiceValue("GATEWAY_LIST_URL"), m_me.dataFolder);
    ResetLogin();
}

void CLogin::ResetLogin() {
    DropGateway(m_nameService.GetGateway());
    DropGateway(std::exchange(m_strPendingGateway, {}));
    m_nameService.RemoveAll(true);
    m_nameService.SetGateway("");
    m_nameService.SetDNSServer("");
    m_timerGatewayHb.Stop();
    m_timerRelogin.Stop();
    m_timerLoginRetry.Start(TIMER_LOGIN_RETRY);
    UpdateCaption();
    m_events.onLoggedOut();
    Settle();
}

// Deleted, not just closed: the next login would take a closed connection for a usable one.
void CLogin::DropGateway(const std::string& gateway) {
    if (!gateway.empty()) m_peers.Forget(gateway);
}

bool CLogin::OnClosed(const std::string& name, CloseReason reason) {
    if (name.empty() || (name != m_nameService.GetGateway() && name != m_strPendingGateway)) return false;
    const bool ofAnOlderConnection = reason != CLOSE_TIMEOUT && m_telephone.IsControlOpen(name);
    if (ofAnOlderConnection) return true;
    ResetLogin();
    WriteLogOPE("ＧＷ", "切断。再接続開始");
    return true;
}

void CLogin::OnHeartbeat() {
    if (!m_telephone.SendControlHB(m_nameService.GetGateway())) Login(true);
}

}  // namespace mirvale

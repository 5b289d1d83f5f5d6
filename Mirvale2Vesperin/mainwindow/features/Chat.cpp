#include "Mirvale2Vesperin/mainwindow/features/Chat.h"

#include "MirvaleCommon/books/MyPhoneBook.h"
#include "MirvaleSocket/media/ChatClient.h"
#include "MirvaleSocket/media/ChatFragments.h"
#include "shared/Address.h"
#include "shared/Log.h"

namespace mirvale {
namespace {

constexpr std::uint16_t CHAT_TERMINAL_TYPES[] = {32, 34, 48, 53, 80};
constexpr Text CHAT_SET_UP = "チャットNS";

// No chat window sends more. A longer text, which only a record over the control connection can carry, keeps the
// lines that fit; a first line that is itself too long is cut between two characters.
std::string CutToChatSize(Text text) {
    if (Cp932Size(text) <= MAX_CHAT_TEXT_SIZE) return std::string(text);
    const Text fits = CutToCp932Size(text, MAX_CHAT_TEXT_SIZE);
    const std::size_t lineEnd = fits.rfind('\n');
    return std::string(lineEnd == Text::npos ? fits : fits.substr(0, lineEnd + 1));
}

}  // namespace

void CChat::OnBnClickedChat(const Selection& selection) {
    const std::vector<std::string>& selected = selection.m_arrSelected;
    if (selected.empty()) return m_dialogs.ShowErrorMessage("チャットを行うユーザを選んでください。");
    if (selection.IsGroup()) return m_dialogs.ShowErrorMessage("代表番号へのチャットはできません。");
    Open(selected.front(), selection.m_strSelName);
}

void CChat::OpenChatDialog() {
    if (m_call.IsIn(CALL_STATE_MT_CALLING, CALL_STATE_MT_RINGING, CALL_STATE_MT_TALKING, CALL_STATE_MT_HOLD)) return;
    if (m_call.IsIn(CALL_STATE_EX_TALKING)) return Open(m_call.m_strExPartner, {});
    if (!m_call.m_listTalkPartner.empty()) Open(m_call.m_listTalkPartner.front(), {});
}

// One who is offline is not refused: the past conversation can still be read.
void CChat::Open(const std::string& partner, Text name) {
    const std::optional<CPeer> peer = m_peers.Find(partner);
    if (peer && !std::ranges::count(CHAT_TERMINAL_TYPES, peer->TerminalType())) {
        return m_dialogs.ShowErrorMessage("宛先ユーザが、チャットに対応していません。");
    }
    WindowOf(partner, name).Show();
}

CChatView& CChat::WindowOf(const std::string& partner, Text name) {
    ChatWindow& window = m_listChatDialog[partner];
    if (!window.view) window.view = m_dialogs.CreateChatView();
    window.asked = true;
    Fill(partner, window, name);
    return *window.view;
}

CChat::ChatWindow* CChat::WindowForText(const std::string& partner) {
    if (const auto found = m_listChatDialog.find(partner); found != m_listChatDialog.end()) {
        Fill(partner, found->second, {});
        return &found->second;
    }
    // Whom the user talks with may write first too, in the book or not.
    const bool asked = !m_myPhoneBook.GetName(partner).empty() || m_call.IsTalkPartner(partner) ||
                       (!partner.empty() && partner == m_call.m_strExPartner);
    const auto unasked =
        std::ranges::count(m_listChatDialog, false, [](const auto& entry) { return entry.second.asked; });
    if (!asked && static_cast<std::size_t>(unasked) >= MAX_UNASKED_WINDOWS && !MakeRoomForUnasked()) return nullptr;

    ChatWindow& window = m_listChatDialog[partner];
    window.view = m_dialogs.CreateChatView();
    window.asked = asked;
    Fill(partner, window, {});
    return &window;
}

// A window on the screen may be read or typed in, so only a closed one gives way. Its log stays, a text that the user
// sent from it still goes on its way, and its writer gets a window again with its next text.
bool CChat::MakeRoomForUnasked() {
    const auto oldest = std::ranges::min_element(m_listChatDialog, {}, [](const auto& entry) {
        const ChatWindow& window = entry.second;
        return window.asked || window.view->IsShown() ? Millis::max() : window.lastText;
    });
    if (oldest == m_listChatDialog.end() || oldest->second.asked || oldest->second.view->IsShown()) return false;
    m_listChatDialog.erase(oldest);
    return true;
}

void CChat::Fill(const std::string& partner, ChatWindow& window, Text name) {
    ChatParties parties{.partnerName = name.empty() ? m_myPhoneBook.GetName(partner) : std::string(name),
                        .partnerAddress = partner,
                        .myName = m_me.m_strMyName,
                        .myAddress = m_me.m_strMyAddress};
    if (parties.partnerName.empty()) parties.partnerName = partner;
    std::string sub;
    SplitAddress(partner, parties.partnerUserId, sub);
    window.view->SetParties(parties);
    UpdateChatUserInfo();
}

bool CChat::IsAnyWindowOpen() const {
    return std::ranges::any_of(m_listChatDialog, [](const auto& entry) { return entry.second.view->IsShown(); });
}

void CChat::UpdateChatUserInfo() {
    for (const auto& [partner, window] : m_listChatDialog) {
        const std::optional<CPeer> peer = m_peers.Find(partner);
        window.view->SetPartnerVersion(peer ? std::optional(peer->info->m_nVersion) : std::nullopt);
    }
}

// A text that was on its way will get neither its acknowledgement nor its time-out now.
void CChat::OnLoggedOut() {
    for (const auto& [partner, window] : m_listChatDialog) {
        m_telephone.DeleteChat(partner);
        window.view->EnableSendButton(true);
    }
    UpdateChatUserInfo();
}

bool CChat::OnChatSend(Text partner, Text text) {
    const std::string gateway = m_peers.Gateway();
    if (gateway.empty()) {
        m_dialogs.ShowErrorMessage("サーバとの接続が切断されているため、送信できませんでした。");
    } else if (!m_peers.Find(partner)) {
        m_dialogs.ShowErrorMessage("宛先ユーザがオフラインのため、送信できませんでした。");
    } else if (!m_telephone.SendUDPChatControlENQ(partner, text, gateway)) {
        m_dialogs.ShowErrorMessage("宛先ユーザとの通信が確立できませんでした。");
    } else {
        EnableSendButton(partner, false);
        return true;
    }
    return false;
}

bool CChat::OnChatKeepAlive(Text partner) {
    return !m_peers.Gateway().empty() && m_peers.Find(partner) && m_telephone.SendChatDummy(partner);
}

void CChat::OnUDPChatControl(const std::string& partner, const T_CONTROL& record) {
    CChatClient* socket = m_telephone.GetChatClient(partner);
    if (record.header.kind == KIND_ENQ) {
        // The channel stands only if it does on both sides: a partner that has made a new socket has another port.
        if (CRecordReader body = record.Fields(); socket && !body.AtEnd()) socket->m_bNegoEnd = body.U32() != 0;
        const auto answer =
            socket && socket->m_bNegoEnd ? &CTelephone::SendUDPChatControlACK : &CTelephone::SendUDPChatControlNAK;
        (m_telephone.*answer)(partner, m_peers.Gateway());
    } else if (socket && record.header.kind == KIND_ACK) {
        m_telephone.SetUDPChatTimerReset(partner);
        SendPendingText(partner);
    } else if (socket) {
        DiscoverOwnAddress(partner);
    }
}

void CChat::DiscoverOwnAddress(Text partner) {
    const std::optional<CPeer> peer = m_peers.Find(partner);
    if (peer && m_telephone.CreateUDPChatClient(partner, true)) {
        m_telephone.SendUDPChatNego(partner, peer->info->m_strDNSServer);
    }
}

void CChat::OnChatAddr(const std::string& partner, const AddressAnswer& own) {
    if (!m_telephone.SendUDPChatAddrENQ(partner, own.host, own.port, m_peers.Gateway())) return;
    m_telephone.SetUDPChatNegoEND(partner);
    WriteLogOPE(CHAT_SET_UP, "自己アドレス解決");
}

void CChat::OnUDPChatAddr(const std::string& partner, const T_CONTROL& record) {
    if (record.header.kind == KIND_NAK) return m_telephone.CloseChat(partner);
    CRecordReader body = record.Fields();
    const Endpoint endpoint{body.String(), body.I32()};
    if (record.header.kind != KIND_ENQ || !body.Ok()) return;

    if (!m_telephone.GetUDPChatNegoEND(partner)) DiscoverOwnAddress(partner);
    m_telephone.SetUDPChatConnectHost(partner, endpoint.host, endpoint.port);
    m_telephone.SendUDPChatAddrACK(partner, m_peers.Gateway());
    SendPendingText(partner);
    WriteLogOPE(CHAT_SET_UP, "相手アドレス解決");
}

void CChat::SendPendingText(Text partner) {
    const CChatClient* socket = m_telephone.GetChatClient(partner);
    if (socket && !socket->m_strPendingText.empty())
        m_telephone.SendChat(partner, std::string(socket->m_strPendingText));
}

// A text that is not shown is not acknowledged either, so that its sender learns that it did not arrive.
void CChat::OnChatText(const std::string& partner, Text text) {
    if (ShowText(partner, text)) m_telephone.SendUDPChatControlDataACK(partner, m_peers.Gateway());
}

void CChat::OnControlChat(const std::string& partner, const T_CONTROL& record) {
    CRecordReader body = record.Fields();
    if (const std::string text = body.String(); body.Ok()) ShowText(partner, text);
}

bool CChat::ShowText(const std::string& partner, Text text) {
    const std::string shown = CutToChatSize(text);
    ChatWindow* window = WindowForText(partner);
    if (!window || !window->pace.Admit(m_clock.Now(), Cp932Size(shown))) return false;
    window->lastText = m_clock.Now();
    window->view->AddText(shown);
    window->view->Show();
    return true;
}

void CChat::OnUDPChatControlData(Text partner) {
    m_telephone.SetUDPChatTimerReset(partner);
    EnableSendButton(partner, true);
}

void CChat::OnChatTimeout(Text partner) {
    m_dialogs.ShowErrorMessage("チャットメッセージ送信に失敗しました。\n宛先がオフラインの可能性があります。");
    EnableSendButton(partner, true);
}

void CChat::EnableSendButton(Text partner, bool enable) {
    if (const auto entry = m_listChatDialog.find(partner); entry != m_listChatDialog.end()) {
        entry->second.view->EnableSendButton(enable);
    }
}

}  // namespace mirvale

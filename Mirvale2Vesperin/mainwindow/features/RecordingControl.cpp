#include "Mirvale2Vesperin/mainwindow/features/RecordingControl.h"

#include "shared/Log.h"
#include "shared/Settings.h"

namespace mirvale {
namespace {

constexpr Millis FINISH_LIMIT = 60s;
// Older terminals do not know the recording requests.
constexpr std::uint32_t FIRST_RECORDING_VERSION = 0x20100;

struct StatusText {
    RecordStatus status;
    Text text;
    bool endsRecorder = false;
    int retryCode = CDialogViews::NO_RETRY;
};

constexpr StatusText STATUS_TEXTS[] = {
    {RECORD_STATUS_PROCESS_FAILED, "録画の起動に失敗しました。Mirvaleを再起動してください。", true},
    {RECORD_STATUS_PIPE_FAILED,
     "録画の初期化の準備に失敗しました。\n※閉じるボタンを押した場合、録画機能を使用することができません。", true,
     RECORD_RETRY_PIPE},
    {RECORD_STATUS_RESET_FAILED, "録画プロセスのリセットに失敗しました。", true},
    {RECORD_STATUS_NO_STREAM, "設定画面の、録画の設定を選択してください。"},
    {RECORD_STATUS_NOT_READY, "Mirvaleを再起動してください。"},
    {RECORD_STATUS_OPEN_FAILED, "録画プロセスのオープンに失敗しました。"},
    {RECORD_STATUS_TOO_SHORT, "録画データが少ないため、録画ファイルを作成しませんでした。"},
    {RECORD_STATUS_APPEND_FAILED, "録画プロセスへの書込みに失敗しました。"},
    {RECORD_STATUS_CLOSE_FAILED, "録画プロセスのクローズに失敗しました。"},
    {RECORD_STATUS_VIDEO_TIMEOUT, "録画ファイルの作成に失敗しました。(1)"},
    {RECORD_STATUS_MUX_START_FAILED, "録画の起動に失敗しました。Mirvaleを再起動してください。"},
    {RECORD_STATUS_MUX_TIMEOUT, "録画ファイルの作成に失敗しました。(2)"},
    {RECORD_STATUS_SAVED, "録画ファイルを保存しました。"},
    {RECORD_STATUS_WAVE_FAILED, "音声ファイルの書込みに失敗しました。"},
    {RECORD_STATUS_JPEG_FAILED, "画像ファイルの書込みに失敗しました。"},
};

Text TextOf(RecordStatus status) {
    return std::ranges::find(STATUS_TEXTS, status, &StatusText::status)->text;
}

}  // namespace

void CRecordingControl::StartRecorder() {
    if (m_pRecordComm) return;
    m_pRecordComm =
        std::make_unique<CRecordComm>(m_clock, [this](RecordStatus status, const std::optional<std::string>& text) {
            OnRecordStatus(status, text.has_value());
        });
    m_telephone.InitTelephone(m_pRecordComm.get());
}

// A recorder that has failed to start stays out of use until the next start of the program, even if the retry works.
void CRecordingControl::RestartRecorder(int retryCode) {
    if (m_pRecordComm) m_pRecordComm->PostRestart(retryCode);
}

void CRecordingControl::Shutdown() {
    if (m_pRecordComm && !m_pRecordComm->Finish(FINISH_LIMIT)) {
        WriteLogERR("CDialogMenu::DestroyWindow()", "WaitForSingleObject()",
                    "録画通信スレッドは正常に終了できませんでした。");
    }
    m_telephone.InitTelephone(nullptr);
    m_pRecordComm.reset();
}

void CRecordingControl::UpdateRecordButton() {
    if (!m_pRecordComm) return;
    const std::vector<std::string>& partners = m_call.m_listTalkPartner;
    const std::optional<CPeer> partner = partners.empty() ? std::nullopt : m_peers.Find(partners.front());
    m_views.talk.ShowRecordButton(partner && partner->info->m_nVersion >= FIRST_RECORDING_VERSION &&
                                  !m_bRecorderFailed);
}

void CRecordingControl::Suspend() {
    m_views.talk.ShowRecordButton(false);
    if (m_call.m_bRecording) SendRecordingEnd();
    // In a conference the partner stops as we do. During an extension call it goes on, and may still say that it stops.
    if (m_call.IsIn(CALL_STATE_MT_TALKING)) SetPartnerRecording(false);
    CloseQuestions();
}

void CRecordingControl::Reset() {
    SetRecording(false);
    SetPartnerRecording(false);
    CloseQuestions();
}

void CRecordingControl::OnRecordButton() {
    if (m_call.m_bRecording) return SendRecordingEnd();
    if (m_pRecordComm && m_call.IsIn(CALL_STATE_TALKING)) StartRecording();
}

// The partner is asked, or told, only when the recorder will take the start: a partner must not be shown a recording
// that is not being made.
void CRecordingControl::StartRecording() {
    if (const std::optional<Text> refusal = WhyNotRecord()) return m_views.dialogs.ShowErrorMessage(*refusal);
    if (m_call.m_nPartnerRecordPermit == 1) {
        // One start for each partner told, as each notice is followed by its own start; the later ones change nothing.
        if (const int told = SendToEveryPartner(SendBare<&CTelephone::SendControlRecordingStartENQ>))
            SetRecording(true, told);
    } else if (const std::optional<CPeer> asked = SendToPartner(SendBare<&CTelephone::SendControlRecordingNegoENQ>)) {
        m_peers.Await(asked->address, CMD_RECORDING_NEGO);
        m_views.recordPopup.Show(POPUP_MODE_RECORD_WAIT, "録画許可を求めています。");
        m_views.talk.EnableButton(IDC_TALK_RECORD, false);
    }
}

void CRecordingControl::SendRecordingEnd() {
    SetRecording(false);
    SendToPartner(SendBare<&CTelephone::SendControlRecordingEndENQ>);
}

// The popup's buttons count only during the talk that they were asked in; whatever else it became closed the popup.
void CRecordingControl::AcceptRecording() {
    if (m_call.IsIn(CALL_STATE_TALKING) && !m_call.m_strRecordAsker.empty() &&
        SendToPartner(SendBare<&CTelephone::SendControlRecordingNegoACK>))
        SetPartnerRecording(true);
    CloseQuestions();
}

void CRecordingControl::RefuseRecording() {
    if (m_call.IsIn(CALL_STATE_TALKING)) SendToPartner(SendBare<&CTelephone::SendControlRecordingNegoNAK>);
    CloseQuestions();
}

// One record both refuses the partner's request and withdraws our own.
void CRecordingControl::CancelRecordingRequest() {
    RefuseRecording();
}

void CRecordingControl::OnControlRecNego(const CPeer& peer, Kind kind) {
    switch (kind) {
    case KIND_ENQ:
        m_call.m_strRecordAsker = peer.address;
        m_views.recordPopup.Show(POPUP_MODE_RECORD_REQUEST,
                                 Format("%sから録画要求です。", m_peers.GetDisplayName(peer.address).c_str()));
        return m_views.talk.EnableButton(IDC_TALK_RECORD, false);
    case KIND_ACK: CloseQuestions(); return SetRecording(true);
    case KIND_NAK: CloseQuestions(); return m_views.dialogs.ShowErrorMessage("録画要求は取消されました。");
    }
}

// The recorder's own reasons to refuse a start, which it would give only after the partner had been asked.
std::optional<Text> CRecordingControl::WhyNotRecord() const {
    if (GetRecordAudioRecv() == 0 && GetRecordAudioSend() == 0 && GetRecordImageRecv() == 0 &&
        GetRecordImageSend() == 0) {
        return TextOf(RECORD_STATUS_NO_STREAM);
    }
    if (!m_pRecordComm->IsReady()) return TextOf(RECORD_STATUS_NOT_READY);
    // Without ffmpeg the recording could be neither encoded nor joined, which the recorder would tell only at its end.
    if (!m_pRecordComm->FindsEncoder()) return TextOf(RECORD_STATUS_MUX_START_FAILED);
    return std::nullopt;
}

int CRecordingControl::SendToEveryPartner(BareSender sender) {
    int reached = 0;
    for (CPeer& partner : m_peers.FindOrClose(m_call.m_listTalkPartner)) {
        if (sender(m_peers, m_telephone, partner)) {
            ++reached;
        } else {
            m_peers.Close(partner.address);
        }
    }
    return reached;
}

// The first one that can be reached; those before it are closed.
std::optional<CPeer> CRecordingControl::SendToPartner(BareSender sender) {
    for (CPeer& partner : m_peers.FindOrClose(m_call.m_listTalkPartner)) {
        if (sender(m_peers, m_telephone, partner)) return std::move(partner);
        m_peers.Close(partner.address);
    }
    return std::nullopt;
}

void CRecordingControl::CloseQuestions() {
    m_call.m_strRecordAsker.clear();
    for (const std::string& partner : m_call.m_listTalkPartner) m_peers.StopAwaiting(partner, CMD_RECORDING_NEGO);
    m_views.recordPopup.Hide();
    m_views.talk.EnableButton(IDC_TALK_RECORD, true);
}

void CRecordingControl::SetRecording(bool recording, int starts) {
    if (!m_pRecordComm || m_call.m_bRecording.exchange(recording) == recording) return;
    if (recording) {
        for (int start = 0; start < starts; ++start) m_pRecordComm->PostStart();
    } else {
        m_pRecordComm->PostStop();
    }
    m_views.talk.SetRecording(recording);
}

void CRecordingControl::OnRecordStatus(RecordStatus status, bool withText) {
    const StatusText* row = std::ranges::find(STATUS_TEXTS, status, &StatusText::status);
    if (row == std::end(STATUS_TEXTS)) return;
    if (row->endsRecorder) m_bRecorderFailed = true;
    // Should the recorder refuse a start all the same, the partner's mark goes off again.
    if ((status == RECORD_STATUS_NO_STREAM || status == RECORD_STATUS_NOT_READY) && m_call.m_bRecording)
        SendRecordingEnd();

    if (!withText) return m_views.dialogs.ShowError(row->text, row->retryCode);
    if (status != RECORD_STATUS_SAVED) return m_views.dialogs.ShowErrorMessage(row->text);
    if (!m_call.IsIn(CALL_STATE_MT_TALKING)) m_views.talk.SetStatusText(row->text);
}

}  // namespace mirvale

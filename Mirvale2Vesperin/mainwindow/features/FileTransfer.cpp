/*
 * Sends or receives one file over a peer's control connection, in chunks that are acknowledged one
 * at a time. On the sending side SendToSelection makes the offer, OnOfferAccepted opens the file,
 * and each acknowledgement then calls for another chunk; SendEnd tells the peer how it ended. On
 * the receiving side OnOffer shows the question, Accept opens a work file, OnChunk fills it and
 * OnEndRequest commits it if it is complete. The handlers check m_sending and m_receiving before
 * they act, because records can come late or unasked.
 */
#include "Mirvale2Vesperin/mainwindow/features/FileTransfer.h"

namespace mirvale {
namespace {

constexpr std::size_t CHUNK_SIZE = 16'384;
constexpr std::uintmax_t MAX_FILE_SIZE = 10'240'000;
constexpr std::uint16_t FILE_TERMINAL_TYPES[] = {32, 34, 48, 80};
constexpr Text WORK_FILE_ENDING = ".mvWork";

constexpr Text CONNECT_FAILED = "接続に失敗しました。";
constexpr Text RECEIVE_FAILED = "ファイルの受信に失敗しました。";

struct FileOffer {
    std::string sender;
    std::string fileName;
    std::uint32_t size = 0;
};

std::optional<FileOffer> ParseFileOffer(CRecordReader body) {
    // Braces are evaluated from left to right, so the reads take the fields in the order they have
    // in the record. One check after the last read covers all three.
    FileOffer offer{.sender = body.String(), .fileName = body.String(), .size = body.U32()};
    return body.Ok() ? std::optional(offer) : std::nullopt;
}

std::optional<ByteView> ParseChunk(CRecordReader body) {
    body.U32();     // The sequence number and
    body.String();  // the file's name tell nothing that the order of the stream does not.
    const ByteView data = body.RawBytes();
    return body.Ok() ? std::optional(data) : std::nullopt;
}

// The sender may be on any system, so both kinds of separator count. A control character, which no file name of its
// own would hold, becomes a blank before it reaches the save dialog and the disk.
std::string LastComponent(Text name) {
    // Without a separator npos + 1 wraps to 0 and the whole name stays; "a/b\c.txt" becomes
    // "c.txt".
    name.remove_prefix(name.find_last_of("/\\") + 1);
    if (name == "." || name == "..") return {};
    std::string kept(name);
    for (std::size_t at = 0; at < kept.size(); ++at) {
        const auto byte = static_cast<unsigned char>(kept[at]);
        const bool latinControl =
            byte == 0xC2 && at + 1 < kept.size() && static_cast<unsigned char>(kept[at + 1]) < 0xA0;
        // In UTF-8 U+0080 to U+009F are two bytes, C2 80 to C2 9F, and one blank replaces both.
        // The copy in byte is still C2, so the next test leaves the blank alone.
        if (latinControl) kept.replace(at, 2, " ");
        if (byte < 0x20 || byte == 0x7F) kept[at] = ' ';
    }
    return kept;
}

int ProgressSteps(std::uintmax_t size) {
    // 40,000 bytes are two full chunks and a rest, so 3 steps; an empty file has 1. Both callers
    // refuse sizes above MAX_FILE_SIZE first, so the result is at most 626 and fits an int.
    return static_cast<int>(size / CHUNK_SIZE + 1);
}

}  // namespace

Text CFileTransfer::FindObstacle() const {
    const std::vector<std::string>& selected = m_selection.m_arrSelected;
    if (selected.empty()) return "ファイル転送を行うユーザを選んでください。";
    if (m_selection.IsGroup()) return "代表番号へのファイル転送はできません。";
    const std::optional<CPeer> peer = m_peers.Find(selected.front());
    if (!peer) return "宛先ユーザが、オフラインです。";
    if (!std::ranges::count(FILE_TERMINAL_TYPES, peer->TerminalType()))
        return "宛先ユーザが、ファイル転送に対応していません。";
    return {};
}

void CFileTransfer::SendToSelection() {
    if (const Text obstacle = FindObstacle(); !obstacle.empty()) return m_views.dialogs.ShowErrorMessage(obstacle);
    const std::string address = m_selection.m_arrSelected.front();
    m_states.EnterFileTransfer();
    const std::optional<Path> path = m_views.dialogs.ChooseFileToSend();
    // The state may have moved on behind the dialog, even into a new transfer with a partner of
    // its own. That one must not be set back to idle, so this attempt ends without a word.
    if (!m_call.IsIn(CALL_STATE_FILE_TRANSFER) || !m_call.m_listFilePartner.empty()) return;
    if (!path) return m_states.EnterIdle();

    if (const Text failure = Offer(address, *path); !failure.empty()) {
        m_views.dialogs.ShowErrorMessage(failure);
        m_states.EnterIdle();
    }
}

Text CFileTransfer::Offer(Text address, const Path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return "指定されたファイルが見つかりません。";
    if (size > MAX_FILE_SIZE) return "10メガバイト以上のファイルは送信できません。";

    // Looked up again, because the peer may have gone offline while the user chose the file.
    const std::optional<CPeer> peer = m_peers.Find(address);
    if (!peer || !m_peers.Connect(*peer)) return CONNECT_FAILED;
    if (!m_telephone.SendControlFileTransENQ(address, m_me.m_strMyName, path.filename().native(), size, peer->Via())) {
        m_peers.Close(address);
        return CONNECT_FAILED;
    }
    m_peers.Await(address, CMD_FILE_TRANS);
    m_call.m_listFilePartner = {peer->address};
    m_sending = Sending{.path = path};
    m_views.filePopup.Show(POPUP_MODE_FILE_PROGRESS, "送信確認中です。");
    m_views.filePopup.SetProgressRange(0, ProgressSteps(size));
    return {};
}

void CFileTransfer::OnControlFileRecvStart(const CPeer& peer, const T_CONTROL& record) {
    switch (record.header.kind) {
    case KIND_ENQ: return OnOffer(peer, record);
    case KIND_ACK: return OnOfferAccepted(peer);
    case KIND_NAK:
        m_views.dialogs.ShowErrorMessage("送信できませんでした。宛先ユーザが受信できない状態です。");
        return m_peers.Close(peer.address);
    }
}

void CFileTransfer::OnOfferAccepted(const CPeer& peer) {
    if (!m_sending) return;
    m_views.filePopup.Show(POPUP_MODE_FILE_PROGRESS, "ファイル送信中です。");
    // Opened only after the peer agrees, so the file may have gone since its size was taken.
    m_sending->file.open(m_sending->path, std::ios::binary);
    if (!m_sending->file.is_open()) {
        m_views.dialogs.ShowErrorMessage("ファイルがみつかりません。送信できませんでした。");
        return SendEnd(peer, TRANSFER_FAILED);
    }
    m_nTransferSeq = 1;
    SendNextChunk(peer);
    m_liveness.StartKeepAlive(peer);
}

// The first chunk goes out even when it is empty, and waits for its answer however short it is.
void CFileTransfer::SendNextChunk(const CPeer& peer) {
    if (!m_sending) return;
    const bool first = m_nTransferSeq == 1;
    std::array<char, CHUNK_SIZE> buffer;
    const std::size_t size = m_sending->file.read(buffer.data(), buffer.size()).gcount();
    // Reaching the end sets eof and fail but not bad, so a short or empty last read passes and
    // only a real read error ends the transfer as failed.
    if (m_sending->file.bad()) return SendEnd(peer, TRANSFER_FAILED);

    if (first || size > 0) {
        m_telephone.SendControlFileTransDataENQ(peer.address, m_sending->path.filename().native(),
                                                AsBytes({buffer.data(), size}), m_nTransferSeq, peer.Via());
        m_peers.Await(peer.address, CMD_FILE_TRANS_DATA);
    }
    m_views.filePopup.SetProgressPos(static_cast<int>(m_nTransferSeq));
    if (!first && size < CHUNK_SIZE) SendEnd(peer, TRANSFER_COMPLETE);
}

void CFileTransfer::SendEnd(const CPeer& peer, Result result) {
    m_sending.reset();
    m_telephone.SendControlFileTransEndENQ(peer.address, result, peer.Via());
    // Both sides come here. A failure closes the connection at once; after a complete file it
    // stays until the peer's acknowledgement reaches OnControlFileRecvEnd.
    if (result != TRANSFER_COMPLETE) return m_peers.Close(peer.address);
    m_peers.Await(peer.address, CMD_FILE_TRANS_END);
}

void CFileTransfer::OnOffer(const CPeer& peer, const T_CONTROL& record) {
    const std::optional<FileOffer> offer = ParseFileOffer(record.Fields());
    // More than a sender may send could only be meant to fill the disk.
    if (!offer || offer->size > MAX_FILE_SIZE || !m_call.IsIn(CALL_STATE_IDLE)) {
        m_telephone.SendControlFileTransNAK(peer.address, peer.Via());
        return m_peers.Close(peer.address);
    }
    m_receiving = std::make_shared<Receiving>(Receiving{Format("%sからファイル転送要求です。", offer->sender.c_str()),
                                                        LastComponent(offer->fileName), offer->size});
    m_nTransferSeq = 0;
    m_call.m_listFilePartner = {peer.address};
    m_views.filePopup.Show(POPUP_MODE_FILE_REQUEST, m_receiving->question);
    m_views.filePopup.SetProgressRange(0, ProgressSteps(offer->size));
    m_states.EnterFileTransfer();
}

void CFileTransfer::Accept() {
    const std::shared_ptr<Receiving> offer = m_receiving;
    // A work file means that the offer is already accepted, so a second press does nothing.
    if (!offer || offer->workFile) return;
    const std::string address = m_call.m_listFilePartner.front();
    const std::optional<CPeer> peer = m_peers.Find(address);
    if (!peer) {
        m_views.dialogs.ShowErrorMessage("送信元ユーザが、オフラインです。");
        return m_peers.Close(address);
    }

    const std::optional<Path> target = m_views.dialogs.ChooseFileToSave(offer->proposedName);
    // The sender may have withdrawn while the save dialog was open. Comparing the pointers also
    // catches a newer offer in the same place, and the local copy keeps this one alive until then.
    if (m_receiving != offer) return m_views.dialogs.ShowErrorMessage("ファイルの転送がキャンセルされました。");
    if (!target) return m_views.filePopup.Show(POPUP_MODE_FILE_REQUEST, offer->question);

    offer->workFile = std::make_unique<CAtomicFile>(*target, Path(*target).concat(WORK_FILE_ENDING));
    if (!offer->workFile->IsOpen()) {
        m_views.dialogs.ShowErrorMessage(RECEIVE_FAILED);
        return SendEnd(*peer, TRANSFER_INTERRUPTED);
    }
    m_views.filePopup.Show(POPUP_MODE_FILE_PROGRESS, "ファイル受信中です。");
    // Sent only now that the work file is open, since the sender answers with the first chunk.
    m_telephone.SendControlFileTransACK(address, peer->Via());
    m_liveness.StartKeepAlive(*peer);
}

void CFileTransfer::OnControlFileRecvData(const CPeer& peer, const T_CONTROL& record) {
    switch (record.header.kind) {
    case KIND_ENQ: return OnChunk(peer, record);
    case KIND_ACK: return SendNextChunk(peer);
    case KIND_NAK: return m_peers.Close(peer.address);
    }
}

void CFileTransfer::OnChunk(const CPeer& peer, const T_CONTROL& record) {
    const auto refuse = [&] { m_telephone.SendControlFileTransDataNAK(peer.address, m_nTransferSeq, peer.Via()); };
    if (!m_receiving || !m_receiving->workFile) return refuse();

    const std::optional<ByteView> data = ParseChunk(record.Fields());
    // Every chunk passes this test, so written never exceeds size and the difference cannot wrap.
    // Of 20,000 bytes offered with 16,384 written, at most 3,616 more are taken; the test comes
    // before Write, so nothing beyond the offer reaches the disk.
    if (!data || data->size() > m_receiving->size - m_receiving->written || !m_receiving->workFile->Write(*data)) {
        refuse();
        m_views.dialogs.ShowErrorMessage(RECEIVE_FAILED);
        return m_peers.Close(peer.address);
    }
    m_receiving->written += data->size();
    m_views.filePopup.SetProgressPos(static_cast<int>(m_nTransferSeq++));
    m_telephone.SendControlFileTransDataACK(peer.address, m_nTransferSeq, peer.Via());
}

void CFileTransfer::OnControlFileRecvEnd(const CPeer& peer, const T_CONTROL& record) {
    if (record.header.kind == KIND_ENQ) {
        CRecordReader body = record.Fields();
        const int result = body.I32();
        OnEndRequest(peer, body.Ok() ? result : TRANSFER_FAILED);
    }
    // Also after a request: with the popup gone, nothing else would bring the user back from a peer that falls silent.
    m_peers.Close(peer.address);
}

void CFileTransfer::OnEndRequest(const CPeer& peer, int result) {
    // Leaves m_receiving null, so a later chunk is refused and an Accept still in its save dialog
    // sees that the offer is gone.
    const std::shared_ptr<Receiving> received = std::move(m_receiving);
    CAtomicFile* workFile = received ? received->workFile.get() : nullptr;
    // Commit is tried only when the byte count matches the offer, and a failed Commit counts as a
    // failed transfer.
    if (result == TRANSFER_COMPLETE && !(workFile && received->written == received->size && workFile->Commit())) {
        result = TRANSFER_FAILED;
    }
    if (workFile) workFile->LeaveUnfinished();

    m_telephone.SendControlFileTransEndACK(peer.address, peer.Via());
    if (result == TRANSFER_FAILED) m_views.dialogs.ShowErrorMessage(RECEIVE_FAILED);
    if (result == TRANSFER_INTERRUPTED) m_views.dialogs.ShowErrorMessage("ファイルの転送が中断されました。");
}

void CFileTransfer::Interrupt() {
    // Works for sender and receiver alike, since both entered the partner in this list.
    for (const CPeer& partner : m_peers.FindOrClose(m_call.m_listFilePartner)) SendEnd(partner, TRANSFER_INTERRUPTED);
}

void CFileTransfer::Abandon() {
    m_sending.reset();
    m_receiving.reset();
    m_views.filePopup.Hide();
}

}  // namespace mirvale

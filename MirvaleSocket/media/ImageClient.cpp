#include "MirvaleSocket/media/ImageClient.h"

#include <algorithm>

#include "MirvaleCodec/picture/ImageCodec.h"
#include "shared/Log.h"

namespace mirvale {
namespace {

// 1920 x 1080 pixels of 3 bytes.
constexpr std::size_t MAX_DECODED_SIZE = 6'220'800;

void LogError(Text step, Text message, std::optional<Text> detail = std::nullopt) {
    WriteLogERR(CImageClient::MEDIUM.className, step, message, detail);
}

}  // namespace

// The JPEG codec holds no state, so there is nothing to open.
bool CImageClient::SetCodec(Text name) {
    if (name != IMAGE_CODEC_JPEG) {
        LogError("SetCodec()", "Image Codec Not Found.", name);
        return false;
    }
    m_bCodecReady = true;
    return true;
}

std::optional<Bytes> CImageClient::Encode(const Bitmap& bitmap, int quality) {
    std::optional<Bytes> jpeg = CImageCodec::EncodeProc(bitmap, quality, bitmap.pixels.size());
    if (!jpeg) LogError("Encode()", "EncodeProc Error.");
    return jpeg;
}

std::optional<Bitmap> CImageClient::Decode(ByteView jpeg) {
    std::optional<Bitmap> bitmap = CImageCodec::DecodeProc(jpeg, MAX_DECODED_SIZE);
    if (!bitmap) LogError("Decode()", "DecodeProc Error.");
    return bitmap;
}

bool CImageClient::SendFrame(std::shared_ptr<const Bytes> jpeg, ImageSendMode mode, std::uint8_t channel) {
    m_pJpeg.reset();
    // Pictures that queue up behind a slow connection would only be shown later and later.
    if (IsCongested()) return true;

    if (mode != ImageSendMode::Paced) m_nParity ^= 1;
    m_nChannel = channel;
    if (mode == ImageSendMode::Whole) return Send(BuildMediaRecord(FrameHeader(), *jpeg));

    m_pJpeg = std::move(jpeg);
    m_nFragmentsSent = 0;
    if (mode == ImageSendMode::AllFragments) return SendFragments(FragmentCount(m_pJpeg->size()));
    return SendFragments(mode == ImageSendMode::Paced ? IMAGE_BURST_FRAGMENTS : IMAGE_BURST_FRAGMENTS - 1);
}

bool CImageClient::SendDummy() {
    return Send(BuildMediaRecord({.magic = MAGIC_IMAGE, .command = IMAGE_CMD_FRAME, .time = TimeStamp(m_clock)}));
}

T_MEDIA_HEAD CImageClient::FrameHeader() const {
    return {.magic = MAGIC_IMAGE,
            .command = IMAGE_CMD_FRAME,
            .channel = m_nChannel,
            .parity = m_nParity,
            .time = TimeStamp(m_clock)};
}

bool CImageClient::SendFragments(std::size_t most) {
    if (!m_pJpeg) return true;
    const T_MEDIA_HEAD header = FrameHeader();
    const std::size_t count = FragmentCount(m_pJpeg->size());
    const std::size_t last = std::min(count, m_nFragmentsSent + most);
    bool sent = true;
    while (m_nFragmentsSent < last) sent &= Send(BuildFrameFragment(header, *m_pJpeg, ++m_nFragmentsSent));
    if (last == count) m_pJpeg.reset();
    return sent;
}

void CImageClient::OnRecord(const T_MEDIA_HEAD& header, ByteView payload) {
    if (header.parity >= m_assemblers.size()) {
        LogReceiveError("Identifire Error.");
        return OnGarbage();
    }
    CFrameAssembler& assembler = m_assemblers[header.parity];
    if (header.command == IMAGE_CMD_FRAME && header.index != 0) {
        if (!CFrameAssembler::IsPossible(header)) return LogReceiveError("Fragment Error.");
        if (std::optional<Bytes> jpeg = assembler.Add(header, payload)) OnFrame(header, std::move(*jpeg));
        return;
    }
    // An empty record only opens the path, and a late one must not cost the frame that is under way.
    if (header.command == IMAGE_CMD_FRAME && payload.empty()) return;
    assembler.Reset();
    Bytes data(payload.begin(), payload.end());
    if (header.command != IMAGE_CMD_FRAME) return HandToOwner({header, std::move(data)});
    OnFrame(header, std::move(data));
}

void CImageClient::OnGarbage() {
    for (CFrameAssembler& assembler : m_assemblers) assembler.Reset();
}

void CImageClient::OnFrame(T_MEDIA_HEAD header, Bytes jpeg) {
    if (!m_bCodecReady) return;
    CopyToRecorder(RECORD_STREAM_IMAGE_RECV, jpeg, header.time);

    if (header.magic == MAGIC_IMAGE_EX) header.count = header.index = 0;
    header.length = jpeg.size();
    T_IMAGE record{header, std::move(jpeg)};
    if (HandToRecordThread(record)) return;

    std::optional<Bitmap> bitmap = Decode(record.data);
    if (!bitmap) return LogError("OnReceive()", "Decode Error.");
    header.length = bitmap->pixels.size();
    HandToPlayThread({.header = header, .bitmap = std::move(*bitmap)});
}

}  // namespace mirvale

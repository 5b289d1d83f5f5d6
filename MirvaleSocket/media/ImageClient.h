// One peer's picture socket: the frame on its way out, and the frames being gathered. UI thread only.
#pragma once

#include <array>

#include "MirvaleSocket/media/FrameFragments.h"
#include "MirvaleSocket/media/OutgoingFrame.h"
#include "MirvaleSocket/media/StreamClient.h"

namespace mirvale {

class CImageClient final : public CStreamClient<T_IMAGE> {
public:
    static constexpr Medium MEDIUM{.className = "CImageClient",
                                   .title = "Image",
                                   .magic = MAGIC_IMAGE,
                                   .maxRecordSize = MAX_FRAME_SIZE,
                                   .systemBufferSize = 524'288,
                                   .negoCommand = CMD_UDP_IMAGE_NEGO,
                                   .addressCommand = IMAGE_CMD_ADDR,
                                   .startCommand = IMAGE_CMD_INIT};

    CImageClient(CClock& clock, Owner owner) : CStreamClient(MEDIUM, clock, std::move(owner)) {}

    bool SetCodec(Text name) override;
    static std::optional<Bytes> Encode(const Bitmap& bitmap, int quality);
    static std::optional<Bitmap> Decode(ByteView jpeg);

    // Begins a frame, and gives up the one before it if that is unfinished. False when any record could not be sent.
    bool SendFrame(std::shared_ptr<const Bytes> jpeg, ImageSendMode mode, std::uint8_t channel);
    // The next burst of an unfinished frame.
    bool ContinueFrame() { return SendFragments(IMAGE_BURST_FRAGMENTS); }
    bool IsFrameUnfinished() const { return m_pJpeg != nullptr; }

    bool SendDummy() override;

private:
    T_MEDIA_HEAD FrameHeader() const;
    bool SendFragments(std::size_t most);

    void OnRecord(const T_MEDIA_HEAD& header, ByteView payload) override;
    void OnGarbage() override;
    void OnFrame(T_MEDIA_HEAD header, Bytes jpeg);

    std::uint8_t m_nParity = 0;
    std::uint8_t m_nChannel = 0;
    std::shared_ptr<const Bytes> m_pJpeg;  // shared with the other partners' sockets; null between frames
    std::size_t m_nFragmentsSent = 0;

    std::array<CFrameAssembler, 2> m_assemblers;  // by parity
};

}  // namespace mirvale

// A captured picture on its way to the partners of a call. UI thread only.
#pragma once

#include <memory>

#include "MirvaleCodec/picture/Bitmap.h"
#include "platform/Bytes.h"

namespace mirvale {

enum class ImageSendMode {
    Paced,           // fragments, a burst at a time; the parity stays
    PacedNewParity,  // likewise with the other parity, and the first burst is one fragment short
    AllFragments,    // every fragment at once, with the other parity
    Whole,           // one record with the other parity; for TCP
};

// Make one for each capture and give it to SendImage() for every partner: the first of those calls encodes it and
// copies it to the recorder, and the others share the result. The bitmap is not needed once those calls have returned.
class COutgoingFrame {
public:
    COutgoingFrame(const Bitmap& bitmap, int quality) : m_bitmap(bitmap), m_nQuality(quality) {}
    COutgoingFrame(Bitmap&&, int) = delete;

private:
    friend class CMediaEngine;

    const Bitmap& m_bitmap;
    int m_nQuality;
    bool m_bEncoded = false;
    std::shared_ptr<const Bytes> m_pJpeg;  // null when the encoding failed
};

}  // namespace mirvale

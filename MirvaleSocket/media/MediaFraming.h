// Finds a channel's records in what its socket delivers, datagram by datagram or as a stream. Used by one thread.
#pragma once

#include "MirvaleSocket/media/MediaRecord.h"

namespace mirvale {

class CMediaFraming {
public:
    enum class Status {
        Record,
        NeedMore,    // not even a header is held
        Incomplete,  // the payload is not all there
        BadMagic,    // everything held has been dropped
        TooLong,     // likewise: the header promises more than the channel ever carries
    };

    struct Cut {
        Status status = Status::NeedMore;
        T_MEDIA_HEAD header;
        ByteView payload;  // lasts until the next Append()
    };

    // MAGIC_IMAGE stands for both picture headers.
    CMediaFraming(std::uint16_t magic, std::size_t maxRecordSize) : m_nMagic(magic), m_nMaxRecordSize(maxRecordSize) {}

    // Call Next() after it until that gives no record.
    void Append(ByteView bytes);
    Cut Next();

    // Called between datagrams: what is missing from one never comes with the next.
    void Clear() { m_nConsumed = m_buffer.size(); }

private:
    bool IsOwn(std::uint16_t magic) const {
        return magic == m_nMagic || (m_nMagic == MAGIC_IMAGE && magic == MAGIC_IMAGE_EX);
    }
    Cut Refuse(Status status);

    std::uint16_t m_nMagic;
    std::size_t m_nMaxRecordSize;
    Bytes m_buffer;
    std::size_t m_nConsumed = 0;
};

}  // namespace mirvale

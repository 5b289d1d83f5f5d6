#include "MirvaleSocket/media/MediaFraming.h"

namespace mirvale {

void CMediaFraming::Append(ByteView bytes) {
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_nConsumed));
    m_nConsumed = 0;
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
}

CMediaFraming::Cut CMediaFraming::Next() {
    const ByteView held = ByteView(m_buffer).subspan(m_nConsumed);
    const std::optional<T_MEDIA_HEAD> header = ReadMediaHead(held);
    if (!header) return {};
    if (!IsOwn(header->magic)) return Refuse(Status::BadMagic);

    const std::size_t size = header->Size() + header->length;
    if (size > m_nMaxRecordSize) return Refuse(Status::TooLong);
    if (size > held.size()) return {Status::Incomplete};
    m_nConsumed += size;
    return {Status::Record, *header, held.subspan(header->Size(), header->length)};
}

CMediaFraming::Cut CMediaFraming::Refuse(Status status) {
    Clear();
    return {status};
}

}  // namespace mirvale

#include "MirvaleSocket/media/MediaRecord.h"

#include <algorithm>

#include "platform/Clock.h"
#include "shared/Strings.h"

namespace mirvale {
namespace {

bool StartHasCodec(const T_MEDIA_HEAD& header) {
    return header.magic == MAGIC_IMAGE || header.kind == KIND_ENQ;
}

}  // namespace

std::optional<T_MEDIA_HEAD> ReadMediaHead(ByteView bytes) {
    CByteReader in(bytes);
    T_MEDIA_HEAD header{.magic = in.U16(), .kind = static_cast<Kind>(in.U8()), .command = in.U8()};
    switch (header.magic) {
    case MAGIC_AUDIO:
        in.Skip(4);
        header.time = in.U32();
        header.length = in.U32();
        break;
    case MAGIC_IMAGE:
        header.channel = in.U8();
        header.count = in.U8();
        header.index = in.U8();
        header.parity = in.U8();
        header.time = in.U32();
        header.length = in.U32();
        break;
    case MAGIC_IMAGE_EX:
        header.channel = in.U8();
        in.Skip(1);
        header.count = in.U16();
        header.index = in.U16();
        header.parity = in.U8();
        in.Skip(1);
        header.time = in.U32();
        header.length = in.U32();
        break;
    case MAGIC_CHAT:
        in.Skip(3);
        header.count = in.U8();
        header.index = in.U8();
        in.Skip(5);
        header.length = in.U16();
        break;
    default: in.Skip(12);
    }
    return in.Ok() ? std::optional(header) : std::nullopt;
}

Bytes BuildMediaRecord(T_MEDIA_HEAD header, ByteView payload) {
    header.length = payload.size();
    CByteWriter out;
    out.U16(header.magic).U8(header.kind).U8(header.command);
    switch (header.magic) {
    case MAGIC_AUDIO: out.Zeros(4).U32(header.time).U32(header.length); break;
    case MAGIC_IMAGE:
        out.U8(header.channel).U8(header.count).U8(header.index).U8(header.parity).U32(header.time).U32(header.length);
        break;
    case MAGIC_IMAGE_EX:
        out.U8(header.channel).Zeros(1).U16(header.count).U16(header.index).U8(header.parity).Zeros(1);
        out.U32(header.time).U32(header.length);
        break;
    case MAGIC_CHAT: out.Zeros(3).U8(header.count).U8(header.index).Zeros(5).U16(header.length); break;
    default: out.Zeros(12);
    }
    return out.Append(payload).Release();
}

std::uint32_t TimeStamp(const CClock& clock) {
    return std::max(static_cast<std::uint32_t>(clock.Now().count()), 1U);
}

std::optional<AddressAnswer> ParseAddressAnswer(ByteView payload) {
    const std::vector<std::string> fields = SplitQuotedString(CByteReader(payload).FixedString(payload.size()), ',');
    if (fields.size() != 2) return std::nullopt;
    return AddressAnswer{fields[0], LeadingInt(fields[1])};
}

Bytes BuildChannelStart(const T_MEDIA_HEAD& header, const ChannelStart& start) {
    CByteWriter body;
    body.String(start.sender).String(start.destination);
    if (StartHasCodec(header)) body.String(start.codec);
    // As in a control body, a number too ends with a 0 byte.
    if (header.magic == MAGIC_IMAGE) body.I32(start.width).U8(0).I32(start.height).U8(0);
    return BuildMediaRecord(header, body.View());
}

std::optional<ChannelStart> ParseChannelStart(const T_MEDIA_HEAD& header, ByteView payload) {
    CRecordReader body(payload);
    ChannelStart start{.sender = body.String(), .destination = body.String()};
    if (StartHasCodec(header)) start.codec = body.String();
    if (header.magic == MAGIC_IMAGE) {
        start.width = body.I32();
        start.height = body.I32();
    }
    // A refusal counts whatever it holds.
    return body.Ok() || header.kind == KIND_NAK ? std::optional(start) : std::nullopt;
}

}  // namespace mirvale

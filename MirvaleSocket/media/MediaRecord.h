// The records of the sound, picture and chat channels: their headers on the wire, their payloads, and
// the form in which a received one is handed on. Nothing here knows of sockets; any thread may use it.
#pragma once

#include "MirvaleCodec/picture/Bitmap.h"
#include "MirvaleSocket/signalling/ControlRecord.h"

namespace mirvale {

class CClock;

enum AudioCommand : std::uint8_t { AUDIO_CMD_INIT = 1, AUDIO_CMD_ADDR = 2, AUDIO_CMD_DATA = 3 };
enum ImageCommand : std::uint8_t { IMAGE_CMD_INIT = 1, IMAGE_CMD_CODE_02 = 2, IMAGE_CMD_ADDR = 3, IMAGE_CMD_FRAME = 4 };
enum ChatCommand : std::uint8_t { CHAT_CMD_ADDR = 1, CHAT_CMD_TEXT = 2, CHAT_CMD_KEEPALIVE = 3 };

// Every channel's header, read into one form. The magic chooses the layout, and a field that it lacks stays 0:
//
// | magic          | layout          | behind magic, kind and command (bytes in brackets)                   |
// |----------------|-----------------|----------------------------------------------------------------------|
// | MAGIC_AUDIO    |                 | 0 [4], time [4], length [4]                                          |
// | MAGIC_IMAGE    | T_IMAGE_HEAD    | channel, count, index, parity, time [4], length [4]                  |
// | MAGIC_IMAGE_EX | T_IMAGE_HEAD_EX | channel, 0, count [2], index [2], parity, 0, time [4], length [4]    |
// | MAGIC_CHAT     |                 | 0 [3], count, index, 0 [5], length [2]                               |
struct T_MEDIA_HEAD {
    std::uint16_t magic = 0;
    Kind kind = KIND_ENQ;
    std::uint8_t command = 0;
    std::uint8_t channel = 0;  // the pane, from 1, into which the receiver draws; 0 for its first
    std::uint16_t count = 0;   // of the fragments
    std::uint16_t index = 0;   // of this fragment, from 1; 0 for a record that is complete by itself
    std::uint8_t parity = 0;
    std::uint32_t time = 0;  // the sender's millisecond clock; 0 for none
    std::uint32_t length = 0;

    std::size_t Size() const { return magic == MAGIC_IMAGE_EX ? HEADER_SIZE + 4 : HEADER_SIZE; }
    bool operator==(const T_MEDIA_HEAD&) const = default;
};

// Nothing when the header is not all there. The magic is not checked.
std::optional<T_MEDIA_HEAD> ReadMediaHead(ByteView bytes);

// The header, with the payload's size as its length, and the payload.
Bytes BuildMediaRecord(T_MEDIA_HEAD header, ByteView payload = {});

// The clock as a header carries it: never 0, which stands for no time stamp.
std::uint32_t TimeStamp(const CClock& clock);

struct T_AUDIO {
    T_MEDIA_HEAD header;
    Bytes data;                     // PCM for AUDIO_CMD_DATA, otherwise the payload as it came
    std::uint32_t receiveTime = 0;  // only for a frame-recording thread
};

struct T_IMAGE {
    T_MEDIA_HEAD header;
    Bytes data;                     // the payload as it came; of a frame, the JPEG for a frame-recording thread
    Bitmap bitmap;                  // the decoded frame for everyone else
    std::uint32_t receiveTime = 0;  // only for a frame-recording thread
};

// A socket's public endpoint, as the gateway saw it.
struct AddressAnswer {
    std::string host;
    int port = 0;
};

// Nothing unless the payload is exactly a host, a comma and a port.
std::optional<AddressAnswer> ParseAddressAnswer(ByteView payload);

// The start record of a TCP channel. The answer on a sound channel has no codec, and only pictures have a size.
struct ChannelStart {
    std::string sender;
    std::string destination;
    std::string codec;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

Bytes BuildChannelStart(const T_MEDIA_HEAD& header, const ChannelStart& start);
std::optional<ChannelStart> ParseChannelStart(const T_MEDIA_HEAD& header, ByteView payload);

}  // namespace mirvale

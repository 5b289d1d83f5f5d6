// The control record on the wire: a 16-byte header and a body of untagged fields that each end with a 0 byte. Here are
// its one builder, its one reader and the cutter that finds records in a stream. The gateway shares them with the
// phone, so they know nothing of sockets or the log. Any thread may use objects of its own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "MirvaleSocket/signalling/Commands.h"
#include "platform/Bytes.h"

namespace mirvale {

enum Kind : std::uint8_t {
    KIND_ENQ = 0x05,  // a request or a notice
    KIND_ACK = 0x06,
    KIND_NAK = 0x15,
};

// What each channel's records begin with.
inline constexpr std::uint16_t MAGIC_STATUS = 0xC501;
inline constexpr std::uint16_t MAGIC_CONTROL = 0xC502;
inline constexpr std::uint16_t MAGIC_AUDIO = 0xC503;
inline constexpr std::uint16_t MAGIC_IMAGE = 0xC504;
inline constexpr std::uint16_t MAGIC_NEWS = 0xC505;
inline constexpr std::uint16_t MAGIC_RECORD = 0xC506;
inline constexpr std::uint16_t MAGIC_RECORD_PIPE = 0xC507;
inline constexpr std::uint16_t MAGIC_CHAT = 0xC508;
inline constexpr std::uint16_t MAGIC_IMAGE_EX = 0xC514;
inline constexpr std::uint16_t MAGIC_BROADCAST = 0xC580;

inline constexpr std::uint16_t PORT_CONTROL = 9000;
inline constexpr std::uint16_t PORT_AUDIO = 9010;
inline constexpr std::uint16_t PORT_IMAGE = 9020;
inline constexpr std::uint16_t PORT_STATUS = 9030;
inline constexpr std::uint16_t PORT_NEGO = 9200;
inline constexpr std::uint16_t PORT_NEWS = 9300;

inline constexpr std::size_t HEADER_SIZE = 16;
// Header included. A receiver takes one byte more than a sender builds.
inline constexpr std::size_t MAX_RECORD_SIZE = 65535;
inline constexpr std::size_t CONTROL_BUFFER_SIZE = 65536;

using TextList = std::span<const std::string>;

// News, gateway-search and LAN status records have this header too, under their own magics. A received kind or command
// may be any byte.
struct T_HEADER {
    std::uint16_t magic = MAGIC_CONTROL;
    Kind kind{};
    std::uint8_t command = 0;
    std::uint8_t recordPermit = 0;  // in a Negotiation: 1 lets the peer record the call
    std::uint16_t length = 0;       // of the body
};

// Nothing when there are fewer than 16 bytes. The magic is not checked.
std::optional<T_HEADER> ReadHeader(ByteView bytes);
void WriteHeader(CByteWriter& writer, const T_HEADER& header);

// Fields are added in their order on the wire; texts become code page 932.
class CRecordBuilder {
public:
    CRecordBuilder(Kind kind, std::uint8_t command, std::uint16_t magic = MAGIC_CONTROL)
        : m_header{.magic = magic, .kind = kind, .command = command} {}

    CRecordBuilder& RecordPermit(int permit);

    CRecordBuilder& String(Text text);
    CRecordBuilder& Byte(std::uint8_t value);
    CRecordBuilder& U16(std::uint16_t value);
    CRecordBuilder& U32(std::uint32_t value);
    CRecordBuilder& I32(std::int32_t value) { return U32(static_cast<std::uint32_t>(value)); }
    // A count and the strings.
    CRecordBuilder& List(TextList texts);

    // These run to the end of the body, so each is its last field.
    CRecordBuilder& Items(TextList texts);
    CRecordBuilder& RawBytes(ByteView bytes);
    // A length and the bytes; alone among the fields it has no 0 byte behind it.
    CRecordBuilder& FinalBlob(ByteView bytes);

    std::uint8_t Command() const { return m_header.command; }
    std::size_t Size() const { return HEADER_SIZE + m_body.Size(); }

    // Nothing when the record would be longer than MAX_RECORD_SIZE.
    std::optional<Bytes> Build() const;

private:
    T_HEADER m_header;
    CByteWriter m_body;
};

// Reads a body that it does not own. A field that is not all there gives zero or nothing, as does every field after it,
// so a caller takes all its fields and asks Ok() once.
class CRecordReader {
public:
    explicit CRecordReader(ByteView body) : m_reader(body) {}

    bool Ok() const { return m_reader.Ok(); }
    bool AtEnd() const { return m_reader.Remaining() == 0; }

    std::string String() { return m_reader.String(); }
    std::uint8_t Byte() { return Ended(m_reader.U8()); }
    std::uint16_t U16() { return Ended(m_reader.U16()); }
    std::uint32_t U32() { return Ended(m_reader.U32()); }
    std::int32_t I32() { return Ended(m_reader.I32()); }
    std::vector<std::string> List();

    std::vector<std::string> Items();
    ByteView RawBytes();
    ByteView Blob() { return Ended(m_reader.Take(U32())); }

private:
    // Steps over the 0 byte behind a field of known size. At the very end of a body it may be missing.
    template <class Field>
    Field Ended(Field field) {
        if (!AtEnd()) m_reader.Skip(1);
        return field;
    }

    CByteReader m_reader;
};

// A received control or chat record.
struct T_CONTROL {
    T_HEADER header;
    Bytes data;
    std::string socket;  // the name of the control connection on which it arrived

    // The first string, even if the body ends inside it.
    std::string Sender() const;
    // From the first byte of the body.
    CRecordReader Body() const { return CRecordReader(data); }
    // From behind the sender's and the destination's address.
    CRecordReader Fields() const;
};

// Finds the records in a byte stream, however it was split or joined on the way.
class CRecordCutter {
public:
    enum class Status {
        Record,
        NeedMore,
        BadMagic,  // everything held has been dropped; the stream may go on
        TooLong,   // the buffer is full of a record that will never fit; the stream cannot go on
    };

    // The views last until the next Append().
    struct Cut {
        Status status = Status::NeedMore;
        std::optional<T_HEADER> header;  // also while the body is still on its way
        ByteView record;                 // header and body
        ByteView body;
    };

    explicit CRecordCutter(std::uint16_t magic = MAGIC_CONTROL, std::size_t capacity = CONTROL_BUFFER_SIZE)
        : m_nMagic(magic), m_nCapacity(capacity) {}

    // Call Next() after it until that gives no record: what is held then stays below the capacity.
    void Append(ByteView bytes);
    Cut Next();
    void Clear() { m_nConsumed = m_buffer.size(); }
    std::size_t Held() const { return m_buffer.size() - m_nConsumed; }

private:
    std::uint16_t m_nMagic;
    std::size_t m_nCapacity;
    Bytes m_buffer;
    std::size_t m_nConsumed = 0;
};

}  // namespace mirvale

#include "MirvaleCommon/devices/WaveFile.h"

namespace mirvale {
namespace {

constexpr Text NOT_WAVE = "フォーマット形式が WAVE ではありません。";
constexpr Text NOT_PCM = "フォーマットタグが WAVE_FORMAT_PCM ではありません。";
constexpr Text NO_DATA = "再生データがありません";

constexpr std::uint16_t WAVE_FORMAT_PCM = 1;
constexpr std::size_t TAG_SIZE = 4;

// Nothing unless it describes PCM that has a play time.
std::optional<T_SOUND_FORMAT> ParseFormat(CByteReader chunk) {
    const std::uint16_t tag = chunk.U16();
    T_SOUND_FORMAT format{.nChannels = chunk.U16(), .nSamplesPerSec = chunk.U32()};
    chunk.Skip(sizeof(std::uint32_t) +
               sizeof(std::uint16_t));  // Bytes a second and a frame: both follow from the rest.
    format.wBitsPerSample = chunk.U16();
    return chunk.Ok() && tag == WAVE_FORMAT_PCM && format.BytesPerSecond() > 0 ? std::optional(format) : std::nullopt;
}

}  // namespace

std::variant<T_WAVE_FILE, Text> ParseWaveFile(ByteView file) {
    CByteReader reader(file);
    bool isWave = false;
    std::optional<T_SOUND_FORMAT> format;
    ByteView sound;

    // A chunk that claims more than the file holds is empty and ends the walk.
    while (reader.Ok() && reader.Remaining() > 0) {
        const Text tag = AsChars(reader.Take(TAG_SIZE));
        const std::uint32_t size = reader.U32();
        if (tag == "RIFF") {
            isWave = AsChars(reader.Take(TAG_SIZE)) == "WAVE";
            continue;
        }
        const ByteView chunk = reader.Take(size);
        if (tag == "data") {
            sound = chunk;
            break;
        }
        if (tag == "fmt ") format = ParseFormat(CByteReader(chunk));
        // A chunk of odd size is followed by a zero, though not every writer knows that.
        if (size % 2 != 0 && CByteReader(reader).U8() == 0) reader.Skip(1);
    }

    if (!isWave) return NOT_WAVE;
    if (!format) return NOT_PCM;
    if (sound.size() < format->FrameBytes()) return NO_DATA;
    return T_WAVE_FILE{*format, sound};
}

}  // namespace mirvale

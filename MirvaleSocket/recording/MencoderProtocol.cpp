#include "MirvaleSocket/recording/MencoderProtocol.h"

#include <charconv>

namespace mirvale {
namespace {

constexpr Text TAG = "ENCO";
constexpr int MAX_SIDE = 4096;
constexpr int MAX_FRAMES_PER_SECOND = 120;

// Each takes its part from the start of `line`, or gives false.
bool Take(Text& line, Text literal) {
    if (!line.starts_with(literal)) return false;
    line.remove_prefix(literal.size());
    return true;
}

bool TakeNumber(Text& line, int& number, int max) {
    const auto [end, error] = std::from_chars(line.begin(), line.end(), number);
    line = Text(end, line.end());
    return error == std::errc() && number > 0 && number <= max;
}

bool TakeName(Text& line, std::string& name) {
    name = line.substr(0, line.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"));
    line.remove_prefix(name.size());
    return !name.empty();
}

}  // namespace

Bytes WriteMencoderHead(const T_MENCODER_HEAD& head) {
    CByteWriter writer;
    writer.Append(AsBytes(TAG)).U16(MAGIC_RECORD_PIPE).U8(head.kind).U8(head.command).U32(head.job).U32(head.length);
    return writer.Release();
}

std::optional<T_MENCODER_HEAD> ReadMencoderHead(ByteView bytes) {
    CByteReader reader(bytes);
    if (AsChars(reader.Take(TAG.size())) != TAG || reader.U16() != MAGIC_RECORD_PIPE) return std::nullopt;
    const T_MENCODER_HEAD head{Kind{reader.U8()}, MencoderCommand{reader.U8()}, reader.U32(), reader.U32()};
    return reader.Ok() ? std::optional(head) : std::nullopt;
}

Bytes WriteOpenRequest(const VideoOrder& order) {
    const std::string line =
        Format(R"(mf://*.jpg -mf w=%d:h=%d:fps=%d:type=jpeg -ovc lavc -lavcopts vcodec=%s -o "%s")", order.width,
               order.height, order.framesPerSecond, order.codec.c_str(), order.output.c_str());
    return CByteWriter().Append(AsBytes(line)).U8(0).Release();
}

std::optional<VideoOrder> ParseOpenRequest(ByteView payload) {
    Text line = AsChars(payload);
    if (line.empty() || line.find('\0') != line.size() - 1) return std::nullopt;
    line.remove_suffix(1);

    VideoOrder order;
    const bool understood = Take(line, "mf://*.jpg -mf w=") && TakeNumber(line, order.width, MAX_SIDE) &&  //
                            Take(line, ":h=") && TakeNumber(line, order.height, MAX_SIDE) &&               //
                            Take(line, ":fps=") && TakeNumber(line, order.framesPerSecond, MAX_FRAMES_PER_SECOND) &&
                            Take(line, ":type=jpeg -ovc lavc -lavcopts vcodec=") && TakeName(line, order.codec) &&
                            Take(line, " -o \"") && line.starts_with('/') && line.ends_with('"');
    if (!understood) return std::nullopt;
    order.output = line.substr(0, line.size() - 1);
    return order;
}

}  // namespace mirvale

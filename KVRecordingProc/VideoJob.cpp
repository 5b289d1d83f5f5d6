#include "KVRecordingProc/VideoJob.h"

#include "platform/Clock.h"
#include "platform/Folders.h"

namespace mirvale {
namespace {

// An encoder that takes nothing, or does not end, for this long has hung.
constexpr Millis ENCODER_LIMIT = 10s;

Patience EncoderPatience() {
    return [deadline = SystemClock().Now() + ENCODER_LIMIT] { return SystemClock().Now() < deadline; };
}

std::vector<std::string> EncoderArguments(const VideoOrder& order, const Path& output) {
    const std::vector<std::string> options[] = {
        {"-nostdin", "-loglevel", "fatal", "-y"},
        // The pictures come from a peer, and damaged ones must not cost the recording.
        {"-max_error_rate", "1"},
        {"-threads", "1", "-probesize", "32", "-f", "ivf", "-i", "pipe:0"},
        {"-filter_threads", "1", "-s", Format("%dx%d", order.width, order.height), "-pix_fmt", "yuv420p"},
        {"-vsync", "cfr", "-r", std::to_string(order.framesPerSecond)},
        {"-threads", "1", "-c:v", order.codec, "-q:v", "3"},
        // So that a full disk is noticed at once, and a crash loses little.
        {"-flush_packets", "1", "-f", "avi", "file:" + output.string()},
    };
    std::vector<std::string> arguments;
    for (const auto& group : options) arguments.insert(arguments.end(), group.begin(), group.end());
    return arguments;
}

// The pictures travel in IVF, the simplest container that gives each a length and a time. In a bare stream of JPEG a
// damaged picture would swallow its neighbour, and all later ones would run ahead of the sound.
Bytes StreamHeader(const VideoOrder& order) {
    constexpr std::uint16_t VERSION = 0, SIZE = 32;
    CByteWriter header;
    header.Append(AsBytes("DKIF")).U16(VERSION).U16(SIZE).Append(AsBytes("MJPG"));
    // No width and height: the decoder would take pictures much smaller than that for the halves of interlaced ones.
    header.U16(0).U16(0).U32(order.framesPerSecond).U32(1);
    return header.Zeros(SIZE - header.Size()).Release();
}

Bytes PictureHeader(std::size_t size, std::uint32_t number) {
    return CByteWriter().U32(size).U32(number).U32(0).Release();
}

}  // namespace

CVideoJob::CVideoJob(const VideoOrder& order) : m_output(order.output), m_workingPath(m_output.string() + ".part") {
    const std::optional<Path> ffmpeg = FindProgram(ExecutablePath().parent_path(), FFMPEG_NAME);
    auto pipe = CLocalPipe::ToProcess();
    // The encoder opens its file only with the first picture, too late to refuse a folder that cannot be written.
    if (!ffmpeg || !pipe || !AppendToFile(m_workingPath, {})) return;
    if (m_encoder.emplace(*ffmpeg, EncoderArguments(order, m_workingPath), pipe->second).Error() != StartError::None) {
        return;
    }
    m_input = std::move(pipe->first);
    Feed(StreamHeader(order));
}

CVideoJob::~CVideoJob() {
    if (m_encoder) m_encoder->Kill();
}

bool CVideoJob::Append(ByteView jpeg) {
    const std::uint32_t number = m_nPictures++;
    return jpeg.empty() ? IsOpen() : Feed(PictureHeader(jpeg.size(), number)) && Feed(jpeg);
}

bool CVideoJob::Close() {
    if (!m_input || !m_encoder) return false;
    m_input.reset();
    PollUntil([this] { return !m_encoder->IsRunning(); }, EncoderPatience());
    return m_encoder->ExitCode() == 0 && MoveFile(m_workingPath, m_output);
}

bool CVideoJob::Feed(ByteView bytes) {
    if (m_input && !m_input->Write(bytes, EncoderPatience())) m_input.reset();
    return IsOpen();
}

}  // namespace mirvale

/*
 * The tools' standard output is the result, as text or as raw pixels and samples. A tool that
 * fails gives an empty string, and so an empty result.
 */
#include "tests/support/VideoFile.h"

#include "tests/support/ChildProcess.h"

namespace mirvale::test {
namespace {

std::string OutputOf(const Path& program, const Path& file, std::vector<std::string> options) {
    // The options follow the input, so ffmpeg applies them to its output. "file:" keeps a colon in
    // the path from being read as a protocol.
    options.insert(options.begin(), {"-loglevel", "quiet", "-i", "file:" + file.string()});
    CChildProcess process(program, options);
    return process.ExitCode() == 0 ? process.Output() : "";
}

}  // namespace

std::string VideoStreams(const Path& file) {
    return OutputOf(
        "ffprobe", file,
        {"-show_entries", "stream=codec_name,width,height,sample_rate,channels,r_frame_rate", "-of", "csv=p=0"});
}

std::vector<int> VideoBrightness(const Path& file) {
    // Scaling by area to one pixel averages the picture, which leaves three bytes for each.
    const std::string pixels =
        OutputOf("ffmpeg", file, {"-s", "1x1", "-sws_flags", "area", "-pix_fmt", "rgb24", "-f", "rawvideo", "-"});
    std::vector<int> levels;
    for (CByteReader pixel(AsBytes(pixels)); pixel.Remaining() > 0;) {
        // Bytes of 30, 60 and 90 give 60. The order in which the calls are evaluated does not
        // change the sum.
        levels.push_back((pixel.U8() + pixel.U8() + pixel.U8()) / 3);
    }
    return levels;
}

Samples VideoSound(const Path& file) {
    // No rate or channel count is asked for, so the samples keep the file's own.
    return ToSamples(AsBytes(OutputOf("ffmpeg", file, {"-f", "s16le", "-"})));
}

}  // namespace mirvale::test

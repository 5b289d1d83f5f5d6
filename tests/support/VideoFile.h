// Looks into a recorded video file the way a player would, through ffprobe and ffmpeg.
#pragma once

#include <string>
#include <vector>

#include "platform/Files.h"
#include "tests/support/Tones.h"

namespace mirvale::test {

// One line a stream, as "msmpeg4v2,320,240,5/1" or "pcm_s16le,16000,1,0/0". Empty when the file does not play.
std::string VideoStreams(const Path& file);

// The mean grey level of each picture.
std::vector<int> VideoBrightness(const Path& file);

Samples VideoSound(const Path& file);

}  // namespace mirvale::test

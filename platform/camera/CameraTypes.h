// The values that the camera classes take and give.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace mirvale {

// One size and rate that a camera can deliver.
struct T_CAMERA_MODE {
    int width = 0;
    int height = 0;
    int rateNumerator = 0;
    int rateDenominator = 1;
    bool compressed = false;  // the camera sends JPEG pictures
    std::string rawFormat;    // else its own pixel layout, where it names one

    int FramesPerSecond() const { return rateNumerator / rateDenominator; }
};

// The size of the pictures that a stream delivers.
struct T_PICTURE_SIZE {
    int width = 0;
    int height = 0;
};

// What a stream converts the camera's pictures to. I420 uses the whole range of a byte, as JPEG does.
enum class PixelLayout { Bgr24, Rgb565, I420 };

// A picture that is only lent, top row first. The packed layouts have one plane.
struct T_CAMERA_FRAME {
    struct Plane {
        const std::uint8_t* data = nullptr;
        std::size_t stride = 0;
    };

    int width = 0;
    int height = 0;
    std::array<Plane, 3> planes;
};

struct T_CAMERA_ERROR {
    enum class Step {
        Library,  // GStreamer or one of its plug-ins is missing
        Device,   // the camera cannot be opened
        Connect,  // its pictures cannot be converted
        Run,      // it does not start, or stops delivering
    };

    Step step;
    std::string detail;
};

}  // namespace mirvale

// A device-independent bitmap: the picture as it passes between camera, JPEG codec and display. A plain value, so a
// thread is handed its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace mirvale {

// The size, row order and depth of an uncompressed picture.
//
// | bitCount | a pixel                                                                       |
// |----------|-------------------------------------------------------------------------------|
// | 8        | a grey level                                                                  |
// | 12       | I420: a plane of brightness, then two of colour at half the width and height  |
// | 16       | RGB565 in a little-endian word                                                |
// | 24       | blue, green, red                                                              |
// | 32       | blue, green, red and a fourth byte                                            |
struct BitmapHeader {
    static constexpr int I420_BITS = 12;

    int width = 0;
    int height = 0;  // Positive when the rows run from the bottom up, negative when from the top down.
    int bitCount = 0;

    constexpr bool IsTopDown() const { return height < 0; }
    constexpr std::size_t Columns() const { return width > 0 ? static_cast<std::size_t>(width) : 0; }
    constexpr std::size_t Rows() const {
        return static_cast<std::size_t>(IsTopDown() ? -std::int64_t{height} : std::int64_t{height});
    }

    // Bytes from one row to the next: rows are padded to a multiple of 4. I420's planes have no padding, and this is
    // the stride of the first.
    constexpr std::size_t Stride() const {
        return bitCount == I420_BITS ? Columns() : (Columns() * static_cast<std::size_t>(bitCount) + 31) / 32 * 4;
    }

    // Bytes of the whole picture.
    constexpr std::size_t ImageSize() const {
        const std::size_t colourPlanes = bitCount == I420_BITS ? 2 * ((Columns() + 1) / 2) * ((Rows() + 1) / 2) : 0;
        return Stride() * Rows() + colourPlanes;
    }

    bool operator==(const BitmapHeader&) const = default;
};

struct BitmapColour {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
    std::uint8_t reserved = 0;

    bool operator==(const BitmapColour&) const = default;
};

struct Bitmap {
    BitmapHeader header;
    std::vector<std::uint8_t> pixels;
    std::vector<BitmapColour> colours{};  // The 256 greys of a decoded 8-bit picture, otherwise empty.

    // A picture whose bytes are all 0.
    static Bitmap Blank(const BitmapHeader& header) { return {header, std::vector<std::uint8_t>(header.ImageSize())}; }

    // Whether there is a picture at all and `pixels` holds the whole of it.
    bool IsComplete() const { return header.ImageSize() > 0 && pixels.size() >= header.ImageSize(); }

    // Row `y` of a complete picture with its padding, counted from the top whichever way the rows are stored.
    std::span<const std::uint8_t> Row(std::size_t y) const { return {&pixels[RowOffset(y)], header.Stride()}; }
    std::span<std::uint8_t> Row(std::size_t y) { return {&pixels[RowOffset(y)], header.Stride()}; }

    bool operator==(const Bitmap&) const = default;

private:
    std::size_t RowOffset(std::size_t y) const {
        return (header.IsTopDown() ? y : header.Rows() - 1 - y) * header.Stride();
    }
};

}  // namespace mirvale

#include "MirvaleCommon/devices/PixelRows.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace mirvale {
namespace {

constexpr int I420 = BitmapHeader::I420_BITS;

struct Rgb {
    unsigned red, green, blue;
};

struct PlaneShape {
    std::size_t offset, stride, rowBytes, rows;
};

// Planes that a depth does not have have no rows.
std::array<PlaneShape, 3> PlanesOf(const BitmapHeader& header) {
    const std::size_t columns = header.Columns();
    const std::size_t rows = header.Rows();
    if (header.bitCount != I420) return {{{0, header.Stride(), (columns * header.bitCount + 7) / 8, rows}}};
    const std::size_t halfColumns = (columns + 1) / 2;
    const std::size_t halfRows = (rows + 1) / 2;
    return {{{0, columns, columns, rows},
             {columns * rows, halfColumns, halfColumns, halfRows},
             {columns * rows + halfColumns * halfRows, halfColumns, halfColumns, halfRows}}};
}

unsigned Level(double value) {
    return static_cast<unsigned>(std::clamp(static_cast<int>(value), 0, 255));
}

template <int Bits>
Rgb ReadPixel(const PixelRows& picture, std::size_t row, std::size_t column) {
    const auto& [first, blueDifference, redDifference] = picture.planes;
    const std::uint8_t* line = first.data + row * first.stride;
    if constexpr (Bits == I420) {
        const int y = line[column];
        const int u = blueDifference.data[row / 2 * blueDifference.stride + column / 2] - 128;
        const int v = redDifference.data[row / 2 * redDifference.stride + column / 2] - 128;
        return {Level(y + 1.402 * v), Level(y - 0.34414 * u - 0.71414 * v), Level(y + 1.772 * u)};
    } else if constexpr (Bits == 16) {
        const unsigned word = line[2 * column] | line[2 * column + 1] << 8;
        return {(word >> 11) * 255 / 31, (word >> 5 & 0x3F) * 255 / 63, (word & 0x1F) * 255 / 31};
    } else {
        const std::uint8_t* pixel = line + column * (Bits / 8);
        return {pixel[2], pixel[1], pixel[0]};
    }
}

template <int Bits>
void WritePixel(std::uint8_t* pixel, Rgb colour) {
    if constexpr (Bits == 16) {
        const unsigned word = (colour.red * 31 / 255) << 11 | (colour.green * 63 / 255) << 5 | colour.blue * 31 / 255;
        pixel[0] = word & 0xFF;
        pixel[1] = word >> 8;
    } else {
        pixel[0] = colour.blue;
        pixel[1] = colour.green;
        pixel[2] = colour.red;
        if constexpr (Bits == 32) pixel[3] = 0;
    }
}

// Turns a depth into a constant, so that each gets a loop of its own with no decision inside.
template <int... Depths, class Work>
void WithDepth(int bitCount, Work work) {
    ((bitCount == Depths ? work(std::integral_constant<int, Depths>()) : void()), ...);
}

template <int From, int To>
void ConvertRows(const PixelRows source, Bitmap& target) {
    const std::size_t columns = source.header.Columns();
    for (std::size_t row = 0; row < source.header.Rows(); ++row) {
        std::uint8_t* line = &target.pixels[row * target.header.Stride()];
        if constexpr (From == To) {
            std::memcpy(line, source.planes[0].data + row * source.planes[0].stride, columns * (To / 8));
        } else {
            for (std::size_t x = 0; x < columns; ++x)
                WritePixel<To>(line + x * (To / 8), ReadPixel<From>(source, row, x));
        }
    }
}

// Which of `from` rows or columns lies under the middle of the i-th of `to`.
std::size_t Nearest(std::size_t i, std::size_t from, std::size_t to) {
    return (2 * i + 1) * from / (2 * to);
}

template <int Bits>
void StretchRows(const PixelRows source, PictureRect place, PreparedPicture& canvas) {
    const int width = std::min(place.size.width, canvas.size.width - place.left);
    const int height = std::min(place.size.height, canvas.size.height - place.top);
    if (width <= 0) return;
    std::vector<std::size_t> columns(width);
    for (int x = 0; x < width; ++x) columns[x] = Nearest(x, source.header.Columns(), place.size.width);

    for (int y = 0; y < height; ++y) {
        const std::size_t fromTop = Nearest(y, source.header.Rows(), place.size.height);
        const std::size_t row = source.header.IsTopDown() ? fromTop : source.header.Rows() - 1 - fromTop;
        ScreenColour* out = &canvas.pixels[static_cast<std::size_t>(place.top + y) * canvas.size.width + place.left];
        for (const std::size_t column : columns) {
            const Rgb colour = ReadPixel<Bits>(source, row, column);
            *out++ = MakeScreenColour(colour.red, colour.green, colour.blue);
        }
    }
}

void Reshape(Bitmap& bitmap, const BitmapHeader& header) {
    bitmap.header = header;
    bitmap.pixels.resize(header.ImageSize());
    bitmap.colours.clear();
}

}  // namespace

PixelRows PixelRows::Of(const Bitmap& bitmap) {
    PixelRows rows{.header = bitmap.header};
    std::ranges::transform(PlanesOf(bitmap.header), rows.planes.begin(), [&](const PlaneShape& plane) {
        return T_CAMERA_FRAME::Plane{bitmap.pixels.data() + plane.offset, plane.stride};
    });
    return rows;
}

PixelRows PixelRows::Of(const T_CAMERA_FRAME& frame, int bitCount) {
    return {{frame.width, -frame.height, bitCount}, frame.planes};
}

void ConvertDepth(const PixelRows& source, int bitCount, Bitmap& target) {
    Reshape(target, {source.header.width, source.header.height, bitCount});
    WithDepth<24, 16, I420>(source.header.bitCount, [&](auto from) {
        WithDepth<32, 24, 16>(
            bitCount, [&](auto to) { ConvertRows<decltype(from)::value, decltype(to)::value>(source, target); });
    });
}

void ReverseRows(const PixelRows& source, Bitmap& target) {
    Reshape(target, {source.header.width, -source.header.height, source.header.bitCount});
    const auto shapes = PlanesOf(target.header);
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const auto& [offset, stride, rowBytes, rows] = shapes[i];
        const T_CAMERA_FRAME::Plane& from = source.planes[i];
        for (std::size_t row = 0; row < rows; ++row) {
            std::memcpy(&target.pixels[offset + row * stride], from.data + (rows - 1 - row) * from.stride, rowBytes);
        }
    }
}

void Stretch(const PixelRows& source, PictureRect place, PreparedPicture& canvas) {
    WithDepth<32, 24, 16, I420>(source.header.bitCount,
                                [&](auto bits) { StretchRows<decltype(bits)::value>(source, place, canvas); });
}

}  // namespace mirvale

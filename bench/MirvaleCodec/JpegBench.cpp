// A call's usual picture through CImageCodec and through bare libjpeg-turbo with its buffers at hand. The first should
// take at most 1.3 times as long as the second.
#include <benchmark/benchmark.h>

#include "MirvaleCodec/picture/ImageCodec.h"
#include "MirvaleCodec/picture/JpegSession.h"
#include "tests/MirvaleCodec/Signals.h"

namespace mirvale::test {
namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 240;
constexpr int QUALITY = 50;
constexpr std::size_t CAPACITY = WIDTH * HEIGHT * 3;

Bitmap CameraPicture() {
    return Scene(WIDTH, HEIGHT, 24, /*grain=*/30);
}

Bytes CameraJpeg() {
    return CImageCodec::EncodeProc(CameraPicture(), QUALITY, CAPACITY).value();
}

std::array<JSAMPROW, HEIGHT> Rows(Bitmap& bitmap) {
    std::array<JSAMPROW, HEIGHT> rows{};
    for (int y = 0; y < HEIGHT; ++y) rows[y] = bitmap.Row(y).data();
    return rows;
}

void JpegEncode(benchmark::State& state) {
    const Bitmap picture = CameraPicture();
    for ([[maybe_unused]] auto turn : state)
        benchmark::DoNotOptimize(CImageCodec::EncodeProc(picture, QUALITY, CAPACITY));
}

void JpegEncodeBare(benchmark::State& state) {
    Bitmap picture = CameraPicture();
    auto rows = Rows(picture);
    Bytes jpeg(CAPACITY);
    for ([[maybe_unused]] auto turn : state) {
        jpeg_error_mgr errors;
        jpeg_compress_struct info{.err = jpeg_std_error(&errors)};
        jpeg_create_compress(&info);
        unsigned char* out = jpeg.data();
        unsigned long length = jpeg.size();
        jpeg_mem_dest(&info, &out, &length);
        info.image_width = WIDTH;
        info.image_height = HEIGHT;
        info.input_components = 3;
        info.in_color_space = JCS_EXT_BGR;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, QUALITY, TRUE);
        jpeg_start_compress(&info, TRUE);
        jpeg_write_scanlines(&info, rows.data(), HEIGHT);
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
    }
}

void JpegDecode(benchmark::State& state) {
    const Bytes jpeg = CameraJpeg();
    for ([[maybe_unused]] auto turn : state) benchmark::DoNotOptimize(CImageCodec::DecodeProc(jpeg, CAPACITY));
}

void JpegDecodeBare(benchmark::State& state) {
    const Bytes jpeg = CameraJpeg();
    Bitmap picture = Bitmap::Blank({WIDTH, -HEIGHT, 24});
    auto rows = Rows(picture);
    for ([[maybe_unused]] auto turn : state) {
        jpeg_error_mgr errors;
        jpeg_decompress_struct info{.err = jpeg_std_error(&errors)};
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, jpeg.data(), jpeg.size());
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_EXT_BGR;
        jpeg_start_decompress(&info);
        for (JDIMENSION y = 0; y < HEIGHT;) y += jpeg_read_scanlines(&info, &rows[y], HEIGHT - y);
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
    }
}

BENCHMARK(JpegEncode)->Unit(benchmark::kMicrosecond);
BENCHMARK(JpegEncodeBare)->Unit(benchmark::kMicrosecond);
BENCHMARK(JpegDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(JpegDecodeBare)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mirvale::test

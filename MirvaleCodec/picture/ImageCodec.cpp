/*
 * Compresses bitmaps into JPEG bytes with libjpeg-turbo and decompresses JPEG bytes into bitmaps.
 * The encoding path checks the bitmap, reorders a copy when pixels have four bytes, and runs the
 * library in three steps within one session. The decoding path reads the header on its own first,
 * so that coding, channel count and size are settled before the pixels get memory. Both paths
 * share one mapping from bit depth to library layout and let the library work directly on the
 * bitmap's rows. A step that fails ends the call with a log entry and an empty optional.
 */
#include "MirvaleCodec/picture/ImageCodec.h"

#include <algorithm>
#include <memory>
#include <string>

#include "MirvaleCodec/picture/JpegSession.h"
#include "shared/Log.h"

namespace mirvale {
namespace {

constexpr Text ENCODE = "CImageCodec::EncodeProc()";
constexpr Text DECODE = "CImageCodec::DecodeProc()";

constexpr Text TOO_LARGE = "Buffer Size Error";

// A JPEG may be as long as its raw pixels; a tiny picture gets room for the tables as well.
constexpr std::size_t TINY_PICTURE_BYTES = 1024;
constexpr std::size_t TINY_PICTURE_ROOM = 4096;

constexpr int GREY_LEVELS = 256;
constexpr int FOUR_CHANNELS = 4;

// The return type converts to an empty optional of whatever type the caller gives, so a check can
// log and return in one statement.
std::nullopt_t Refuse(Text method, Text step, Text message) {
    WriteLogERR(method, step, message);
    return std::nullopt;
}

// What goes wrong with the picture itself is followed by a second line, which closes the attempt in the log.
std::nullopt_t Abandon(Text method, Text step, Text message) {
    WriteLogERR(method, step, message);
    return Refuse(method, "Exception", "");
}

std::nullopt_t EncoderFailed(Text step, const char* reason) {
    return Abandon(ENCODE, step, Format("Error when encoding JPEG data - %s", reason));
}

std::nullopt_t UnsupportedChannels(Text method, int channels) {
    return Abandon(method, "", Format("Unsupported number of channels - %d", channels));
}

// Serves as the filter for both directions: a depth of 12 or 16 comes out as JCS_UNKNOWN, which
// the callers refuse. JCS_EXT_BGR matches the blue-first order of 24-bit rows, so these need no
// swap.
J_COLOR_SPACE PixelLayout(int bitCount) {
    switch (bitCount) {
    case 8: return JCS_GRAYSCALE;
    case 24: return JCS_EXT_BGR;
    case 32: return JCS_CMYK;
    default: return JCS_UNKNOWN;
    }
}

// Four-byte pixels travel as CMYK, with red in the place of cyan.
void SwapRedAndBlue(std::span<std::uint8_t> pixels) {
    for (std::size_t i = 0; i + FOUR_CHANNELS <= pixels.size(); i += FOUR_CHANNELS) {
        std::swap(pixels[i], pixels[i + 2]);
    }
}

// The length must be a multiple of 4, which 32-bit rows guarantee as they have no padding. The
// division is by 256, so 200 with a fourth byte of 128 gives 25601 / 256 = 100, and 255 with 255
// gives 254. The fourth byte itself stays as it was.
void MultiplyByFourthByte(std::span<std::uint8_t> pixels) {
    for (; !pixels.empty(); pixels = pixels.subspan(FOUR_CHANNELS)) {
        for (auto& colour : pixels.first<3>()) {
            colour = static_cast<std::uint8_t>((colour * pixels[3] + 1) / 256);
        }
    }
}

// Top row first. libjpeg has one row type for both directions, and writes to rows only when it decodes.
std::vector<JSAMPROW> RowPointers(const Bitmap& bitmap) {
    // The pointers lead into the bitmap's own pixels, so they hold only while that vector is
    // neither resized nor destroyed.
    std::vector<JSAMPROW> rows(bitmap.header.Rows());
    for (std::size_t y = 0; y < rows.size(); ++y) {
        rows[y] = const_cast<JSAMPROW>(bitmap.Row(y).data());
    }
    return rows;
}

jpeg_destination_mgr FixedDestination(std::span<std::uint8_t> room) {
    return {.next_output_byte = room.data(),
            .free_in_buffer = room.size(),
            .init_destination = [](j_compress_ptr) {},
            .empty_output_buffer = [](j_compress_ptr info) -> boolean {
                // Called when the room is full. The error goes through the session's handler,
                // which jumps out of the step, so the return below only satisfies the signature.
                ERREXIT(info, JERR_BUFFER_SIZE);
                return FALSE;
            },
            .term_destination = [](j_compress_ptr) {}};
}

// The library's defaults are the standard's example tables and colour at half the resolution each way.
void Configure(jpeg_compress_struct& info, const BitmapHeader& header, int quality) {
    info.image_width = static_cast<JDIMENSION>(header.width);
    info.image_height = static_cast<JDIMENSION>(header.height);
    info.input_components = header.bitCount / 8;
    info.in_color_space = PixelLayout(header.bitCount);
    // Needs in_color_space to be set already. It also resets the colour space, JFIF version and
    // tables, so the adjustments below have to follow it.
    jpeg_set_defaults(&info);
    if (info.in_color_space == JCS_CMYK) {
        // For CMYK input the defaults would store CMYK as it is; YCCK separates brightness from
        // colour first.
        jpeg_set_colorspace(&info, JCS_YCCK);
    }
    info.JFIF_minor_version = 2;
    // Forcing baseline caps the table entries at 255, which matters at low qualities, where
    // scaling would push them higher.
    jpeg_set_quality(&info, quality, /*force_baseline=*/TRUE);
}

const std::string& Comment() {
    constexpr int VERSION = LIBJPEG_TURBO_VERSION_NUMBER;  // Three decimal digits a part.
    // Built on the first call and then shared; threads that arrive together wait for the one
    // initialisation. As an example of the split, 1002003 would read as 1.2.3.
    static const std::string comment = Format("JPEG encoder based on ippJP [%d.%d.%d] - %s", VERSION / 1000000,
                                              VERSION / 1000 % 1000, VERSION % 1000, "libjpeg-turbo");
    return comment;
}

std::optional<Bytes> Compress(const Bitmap& bitmap, int quality) {
    const BitmapHeader& header = bitmap.header;
    const std::size_t rawSize = header.Columns() * header.Rows() * static_cast<std::size_t>(header.bitCount / 8);
    // Row padding is not counted. A 16 by 16 picture of 24 bits has 768 raw bytes and so gets
    // 4096; one of 20 by 20 has 1200 and gets just that.
    const std::size_t roomSize = rawSize < TINY_PICTURE_BYTES ? TINY_PICTURE_ROOM : rawSize;
    const auto room = std::make_unique_for_overwrite<std::uint8_t[]>(roomSize);
    jpeg_destination_mgr destination = FixedDestination({room.get(), roomSize});
    std::vector<JSAMPROW> rows = RowPointers(bitmap);
    const std::string& comment = Comment();

    // The rows, the room and the comment are made before any step runs, because a failing step
    // leaves by longjmp and would skip their destructors.
    CJpegSession<jpeg_compress_struct> session;
    if (!session.Run([&](jpeg_compress_struct& info) {
            jpeg_create_compress(&info);
            Configure(info, header, quality);
            info.dest = &destination;
        })) {
        return EncoderFailed("SetDestination()", session.Error());
    }
    if (!session.Run([&](jpeg_compress_struct& info) {
            jpeg_start_compress(&info, /*write_all_tables=*/TRUE);
            // The library accepts a marker only between the start of compression and the first
            // row.
            jpeg_write_marker(&info, JPEG_COM, reinterpret_cast<const JOCTET*>(comment.data()),
                              static_cast<unsigned>(comment.size()));
        })) {
        return EncoderFailed("WriteHeader()", session.Error());
    }
    if (!session.Run([&](jpeg_compress_struct& info) {
            // One call takes all the rows, since the destination never asks the library to pause:
            // it either has room or raises an error.
            jpeg_write_scanlines(&info, rows.data(), info.image_height);
            jpeg_finish_compress(&info);
        })) {
        return EncoderFailed("WriteData()", session.Error());
    }
    // The library moves next_output_byte forward as it writes, so it marks the end of the JPEG.
    // The rest of the room was never initialised and is not read.
    return std::vector(room.get(), destination.next_output_byte);
}

void ReadRows(jpeg_decompress_struct& info, std::span<JSAMPROW> rows) {
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        // The library may deliver fewer rows than asked for, hence the loop; output_scanline
        // counts those done and so picks the next pointer.
        jpeg_read_scanlines(&info, &rows[info.output_scanline], info.output_height - info.output_scanline);
    }
    // Reads on to the end marker, so data that stops after the last row still raises a warning,
    // which the session treats as failure.
    jpeg_finish_decompress(&info);
}

std::vector<BitmapColour> GreyColours() {
    std::vector<BitmapColour> colours;
    for (int level = 0; level < GREY_LEVELS; ++level) {
        const auto grey = static_cast<std::uint8_t>(level);
        colours.push_back({grey, grey, grey});
    }
    return colours;
}

}  // namespace

std::optional<Bytes> CImageCodec::EncodeProc(const Bitmap& bitmap, int quality, std::size_t capacity) {
    const J_COLOR_SPACE layout = PixelLayout(bitmap.header.bitCount);
    if (layout == JCS_UNKNOWN) {
        return UnsupportedChannels(ENCODE, bitmap.header.bitCount / 8);
    }
    // Configure converts the height to an unsigned number, so a negative one must not get that
    // far, and RowPointers relies on every row being present.
    if (bitmap.header.IsTopDown() || !bitmap.IsComplete()) {
        return EncoderFailed("SetSource()", "not a whole bottom-up bitmap");
    }

    std::optional<Bitmap> swapped;
    if (layout == JCS_CMYK) {
        // The caller's bitmap is const, so the swap needs a copy. Other depths are compressed
        // without one.
        swapped = bitmap;
        SwapRedAndBlue(swapped->pixels);
    }
    auto jpeg = Compress(swapped ? *swapped : bitmap, quality);
    // The limit applies to the finished JPEG, so the work is already done by then. A result of
    // exactly `capacity` bytes passes.
    if (jpeg && jpeg->size() > capacity) {
        return Refuse(ENCODE, "", TOO_LARGE);
    }
    return jpeg;
}

std::optional<Bitmap> CImageCodec::DecodeProc(ByteView jpeg, std::size_t capacity) {
    if (jpeg.empty()) {
        return Refuse(DECODE, "SetSource()", "File with zero size");
    }

    CJpegSession<jpeg_decompress_struct> session;
    if (!session.Run([&](jpeg_decompress_struct& info) {
            jpeg_create_decompress(&info);
            // The library reads straight from the caller's bytes, which must therefore stay in
            // place until the rows are read.
            jpeg_mem_src(&info, jpeg.data(), jpeg.size());
        })) {
        return Abandon(DECODE, "SetSource()", Format("Error initialization of decoder - %s", session.Error()));
    }
    if (!session.Run([](jpeg_decompress_struct& info) { jpeg_read_header(&info, /*require_image=*/TRUE); })) {
        return Abandon(DECODE, "ReadHeader()", Format("ReadHeader Error - %s", session.Error()));
    }
    // Peers send baseline pictures. In the other codings a few bytes can ask for pass after pass over the whole image.
    if (session->progressive_mode != FALSE || session->arith_code != FALSE) {
        return Abandon(DECODE, "ReadHeader()", "ReadHeader Error - not supported");
    }

    // The negative height stores rows in the order the library delivers them. Three components of
    // 100 by 50 pixels give 24 bits, a stride of 300 and 15000 bytes.
    const BitmapHeader header{.width = static_cast<int>(session->image_width),
                              .height = -static_cast<int>(session->image_height),
                              .bitCount = 8 * session->num_components};
    const J_COLOR_SPACE layout = PixelLayout(header.bitCount);
    if (layout == JCS_UNKNOWN) {
        return UnsupportedChannels(DECODE, session->num_components);
    }
    // Row padding counts here: 101 pixels of 3 bytes take 304 bytes a row, not 303.
    if (header.ImageSize() > capacity) {
        return Abandon(DECODE, "", TOO_LARGE);
    }

    Bitmap bitmap = Bitmap::Blank(header);
    std::vector<JSAMPROW> rows = RowPointers(bitmap);
    if (!session.Run([&](jpeg_decompress_struct& info) {
            // Reading the header chose a default output layout, so this has to come after it and
            // before decompression starts.
            info.out_color_space = layout;
            ReadRows(info, rows);
        })) {
        return Abandon(DECODE, "ReadData()", Format("ReadData Error - %s", session.Error()));
    }

    if (layout == JCS_GRAYSCALE) {
        bitmap.colours = GreyColours();
    } else if (layout == JCS_CMYK) {
        // Undoes the swap made when encoding. The multiplication then works the fourth byte into
        // the colours, so a 32-bit picture does not come back with its original values.
        SwapRedAndBlue(bitmap.pixels);
        MultiplyByFourthByte(bitmap.pixels);
    }
    return bitmap;
}

}  // namespace mirvale

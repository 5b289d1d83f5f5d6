// Between GStreamer's caps, where any field may be a value, a list or a range, and a plain list of modes.
#include <algorithm>
#include <utility>

#include "platform/camera/CameraSource.h"

namespace mirvale {

namespace {

using Size = std::pair<int, int>;
using Rate = std::pair<int, int>;

constexpr const char* RAW_TYPE = "video/x-raw";
constexpr const char* JPEG_TYPE = "image/jpeg";
constexpr const char* WEBCAM_FORMAT = "YUY2";

constexpr Size USUAL_SIZES[] = {{160, 120}, {320, 240}, {640, 480}, {1280, 720}, {1920, 1080}};

// A source that would deliver at any rate at all is a generator. This rate looks smooth and costs little.
constexpr int FASTEST_REAL_RATE = 240;
constexpr Rate GENERATOR_RATE = {15, 1};

// The members of a list, or the value itself. A missing field gives one null, which stands for "anything".
std::vector<const GValue*> Choices(const GstStructure* structure, const char* field) {
    const GValue* value = gst_structure_get_value(structure, field);
    if (!value || !GST_VALUE_HOLDS_LIST(value)) return {value};
    std::vector<const GValue*> choices(gst_value_list_get_size(value));
    for (guint i = 0; i < choices.size(); ++i) choices[i] = gst_value_list_get_value(value, i);
    return choices;
}

bool IsInt(const GValue* value) {
    return value && G_VALUE_HOLDS_INT(value);
}

bool Allows(const GValue* value, int number) {
    if (!value || IsInt(value)) return !value || g_value_get_int(value) == number;
    return GST_VALUE_HOLDS_INT_RANGE(value) && number >= gst_value_get_int_range_min(value) &&
           number <= gst_value_get_int_range_max(value) && number % gst_value_get_int_range_step(value) == 0;
}

std::vector<Size> Sizes(const GstStructure* structure, Size wished) {
    std::vector<Size> candidates(std::begin(USUAL_SIZES), std::end(USUAL_SIZES));
    if (wished.first > 0 && wished.second > 0) candidates.push_back(wished);

    std::vector<Size> sizes;
    for (const GValue* width : Choices(structure, "width")) {
        for (const GValue* height : Choices(structure, "height")) {
            if (IsInt(width) && IsInt(height))
                sizes.emplace_back(g_value_get_int(width), g_value_get_int(height));
            else
                std::ranges::copy_if(candidates, std::back_inserter(sizes), [&](Size size) {
                    return Allows(width, size.first) && Allows(height, size.second);
                });
        }
    }
    return sizes;
}

std::vector<Rate> Rates(const GstStructure* structure) {
    std::vector<Rate> rates;
    for (const GValue* value : Choices(structure, "framerate")) {
        const bool range = value && GST_VALUE_HOLDS_FRACTION_RANGE(value);
        const GValue* top = range ? gst_value_get_fraction_range_max(value) : value;
        Rate rate = GENERATOR_RATE;
        if (top && GST_VALUE_HOLDS_FRACTION(top))
            rate = {gst_value_get_fraction_numerator(top), gst_value_get_fraction_denominator(top)};
        rates.push_back(range && rate.first / rate.second > FASTEST_REAL_RATE ? GENERATOR_RATE : rate);
    }
    return rates;
}

// The camera's own layout is fixed before the start. Otherwise a source that can do several would be asked for the
// converter's output, colour range included, and some claim ranges that they do not deliver.
std::string RawFormat(const GstStructure* structure) {
    std::string first;
    for (const GValue* value : Choices(structure, "format")) {
        std::string format = value && G_VALUE_HOLDS_STRING(value) ? g_value_get_string(value) : "";
        if (format == WEBCAM_FORMAT) return format;
        if (first.empty()) first = format;
    }
    return first;
}

void AddMode(std::vector<T_CAMERA_MODE>& modes, T_CAMERA_MODE mode) {
    const auto twin = std::ranges::find_if(modes, [&](const T_CAMERA_MODE& other) {
        return other.width == mode.width && other.height == mode.height &&
               other.FramesPerSecond() == mode.FramesPerSecond();
    });
    if (twin == modes.end())
        modes.push_back(std::move(mode));
    else if (twin->compressed && !mode.compressed)
        *twin = std::move(mode);
}

}  // namespace

std::vector<T_CAMERA_MODE> ModesFromCaps(const GstCaps* caps, int wishedWidth, int wishedHeight) {
    std::vector<T_CAMERA_MODE> modes;
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
        const GstStructure* structure = gst_caps_get_structure(caps, i);
        const bool compressed = gst_structure_has_name(structure, JPEG_TYPE);
        const GstCapsFeatures* memory = gst_caps_get_features(caps, i);
        if ((!compressed && !gst_structure_has_name(structure, RAW_TYPE)) ||
            !gst_caps_features_is_equal(memory, GST_CAPS_FEATURES_MEMORY_SYSTEM_MEMORY))
            continue;
        const std::string format = compressed ? "" : RawFormat(structure);
        for (const auto& [width, height] : Sizes(structure, {wishedWidth, wishedHeight}))
            for (const auto& [numerator, denominator] : Rates(structure))
                AddMode(modes, {width, height, numerator, denominator, compressed, format});
    }
    return modes;
}

std::string CapsFromMode(const T_CAMERA_MODE& mode) {
    std::string caps = mode.compressed ? JPEG_TYPE : RAW_TYPE;
    if (!mode.rawFormat.empty()) caps += ",format=" + mode.rawFormat;
    return caps + ",width=" + std::to_string(mode.width) + ",height=" + std::to_string(mode.height) +
           ",framerate=" + std::to_string(mode.rateNumerator) + "/" + std::to_string(mode.rateDenominator);
}

}  // namespace mirvale

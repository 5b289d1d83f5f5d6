#include "platform/camera/Gst.h"

namespace mirvale {

GstPtr<GstElement> OwnElement(GstElement* element) {
    return GstPtr<GstElement>(element ? static_cast<GstElement*>(gst_object_ref_sink(element)) : nullptr);
}

GstPtr<GstElement> ParseBin(const std::string& description, std::string& problem) {
    GError* error = nullptr;
    auto bin = OwnElement(
        gst_parse_bin_from_description_full(description.c_str(), TRUE, nullptr, GST_PARSE_FLAG_FATAL_ERRORS, &error));
    if (const GstPtr<GError> failure{error}) problem = failure->message;
    return bin;
}

const std::string& StartGst() {
    static const std::string problem = [] {
        gst_segtrap_set_enabled(FALSE);  // the program's signal handlers are not the library's business
        GError* error = nullptr;
        gst_init_check(nullptr, nullptr, &error);
        const GstPtr<GError> failure(error);
        return std::string(failure ? failure->message : "");
    }();
    return problem;
}

}  // namespace mirvale

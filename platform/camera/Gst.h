// Owning pointers for GStreamer's objects, and the library's start; private to this folder.
#pragma once

#include <gst/gst.h>

#include <memory>
#include <string>

namespace mirvale {

struct GstRelease {
    void operator()(GstCaps* caps) const { gst_caps_unref(caps); }
    void operator()(GstSample* sample) const { gst_sample_unref(sample); }
    void operator()(GstStructure* structure) const { gst_structure_free(structure); }
    void operator()(GError* error) const { g_error_free(error); }
    void operator()(gchar* text) const { g_free(text); }
    void operator()(void* object) const { gst_object_unref(object); }
};

template <class T>
using GstPtr = std::unique_ptr<T, GstRelease>;

// Takes over a newly made element, so that a bin adds a reference of its own.
GstPtr<GstElement> OwnElement(GstElement* element);

// A bin from a pipeline description, with pads for its loose ends; null and `problem` when that fails.
GstPtr<GstElement> ParseBin(const std::string& description, std::string& problem);

// Starts the library when first called, from any thread. Returns what went wrong, or an empty text.
const std::string& StartGst();

}  // namespace mirvale

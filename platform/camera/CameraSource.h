// How to make the element that delivers a camera's pictures; private to this folder.
#pragma once

#include "platform/camera/Camera.h"
#include "platform/camera/Gst.h"

namespace mirvale {

struct CCamera::Source {
    GstPtr<GstDevice> device;  // a real camera,
    std::string description;   // or else the virtual one

    // Null and `problem` when that fails.
    GstPtr<GstElement> CreateElement(std::string& problem) const;
    // All that the element could deliver.
    GstPtr<GstCaps> QueryCaps(std::string& problem) const;
};

// The modes in a camera's caps, as CCamera::ListModes gives them.
std::vector<T_CAMERA_MODE> ModesFromCaps(const GstCaps* caps, int wishedWidth, int wishedHeight);

// The caps that select a mode, as text.
std::string CapsFromMode(const T_CAMERA_MODE& mode);

}  // namespace mirvale

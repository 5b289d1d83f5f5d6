// The cameras that are plugged in, and what each can deliver. One thread uses an object.
// Where MIRVALE_VIRTUAL_CAMERA holds a GStreamer source description, that source is listed last, as one more camera.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/camera/CameraTypes.h"

namespace mirvale {

class CCamera {
public:
    struct Source;

    CCamera(std::string name, std::shared_ptr<Source> source) : m_name(std::move(name)), m_pSource(std::move(source)) {}

    const std::string& Name() const { return m_name; }

    // The device node that takes its controls; empty when it has none.
    std::string ControlPath() const;

    // Each size and rate once, in the camera's order and uncompressed where it has the choice. A camera that takes a
    // whole range of sizes offers the usual ones and the one that is wished for.
    std::optional<T_CAMERA_ERROR> ListModes(std::vector<T_CAMERA_MODE>& modes, int wishedWidth, int wishedHeight) const;

    const Source& GetSource() const { return *m_pSource; }

private:
    std::string m_name;
    std::shared_ptr<Source> m_pSource;
};

// Asking a USB camera for its modes is slow, so the list is made once and then follows the plugging and unplugging.
// Lists that exist at the same time share that work.
class CCameraList {
public:
    CCameraList();
    ~CCameraList();

    // Set when the list stays empty because the library did not start.
    std::optional<T_CAMERA_ERROR> Error() const;
    std::vector<CCamera> Cameras() const;

private:
    struct Monitor;
    std::unique_ptr<Monitor> m_pMonitor;
};

}  // namespace mirvale

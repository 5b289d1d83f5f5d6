// A running camera: keeps its newest picture, converted to one pixel layout. One thread uses an object.
#pragma once

#include <chrono>
#include <functional>

#include "platform/camera/Camera.h"

namespace mirvale {

class CCameraStream {
public:
    using FrameReader = std::function<void(const T_CAMERA_FRAME&)>;

    // Loads the plug-ins that every stream needs, which otherwise the first Start does. Any thread may call it.
    static void Preload();

    CCameraStream();
    // Stops the camera. No reader runs afterwards.
    ~CCameraStream();

    // Call once. Waits until the camera has accepted the mode, at most for `patience`, but not for its first picture.
    // `onFrame`, if given, sees every picture on a thread of the camera library, and must not call the stream.
    // Pictures of another size than the mode's are cut to the shape of `size`, evenly at both sides, and then scaled.
    std::optional<T_CAMERA_ERROR> Start(const CCamera& camera, const T_CAMERA_MODE& mode, T_PICTURE_SIZE size,
                                        PixelLayout layout, std::chrono::milliseconds patience, FrameReader onFrame);

    // Shows the newest picture to `read`. False when none has come within `patience`, and at once after an error.
    bool ReadNewest(std::chrono::milliseconds patience, const FrameReader& read);

    // Set once the camera has stopped by itself, as when it is unplugged.
    std::optional<T_CAMERA_ERROR> Error() const;

private:
    class Pipeline;
    std::unique_ptr<Pipeline> m_pPipeline;
};

}  // namespace mirvale

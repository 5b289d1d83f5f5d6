/*
 * Reads and sets camera controls by V4L2 requests that all go through one replaceable driver
 * function. IdsOf maps a control to its value id and, where there is one, the id and values of its
 * automatic switch. Get and Set combine the two through Read and Write, which report failure
 * without asking the driver when there is no switch.
 */
#include "platform/camera/CameraControls.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <memory>

#include "platform/Descriptor.h"

namespace mirvale {

namespace {

constexpr std::uint32_t NO_SWITCH = 0;

// A value, and the separate control that switches its automatic on and off.
struct T_CONTROL_IDS {
    std::uint32_t value;
    std::uint32_t automatic = NO_SWITCH;
    std::int32_t off = 0;
    std::int32_t on = 1;
    // Set tries this when the driver refuses `on`.
    std::int32_t otherOn = 1;
};

constexpr T_CONTROL_IDS IdsOf(CameraControl control) {
    switch (control) {
    case CameraControl::Brightness: return {V4L2_CID_BRIGHTNESS};
    case CameraControl::WhiteBalance: return {V4L2_CID_WHITE_BALANCE_TEMPERATURE, V4L2_CID_AUTO_WHITE_BALANCE};
    case CameraControl::Focus: return {V4L2_CID_FOCUS_ABSOLUTE, V4L2_CID_FOCUS_AUTO};
    case CameraControl::Exposure: break;
    }
    // Most webcams have no iris to move, and so know automatic exposure only as "aperture priority".
    return {V4L2_CID_EXPOSURE_ABSOLUTE, V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_MANUAL, V4L2_EXPOSURE_AUTO,
            V4L2_EXPOSURE_APERTURE_PRIORITY};
}

bool Ask(const std::shared_ptr<CDescriptor>& node, unsigned long request, void* argument) {
    // A signal can interrupt the call before it is done, so only that error is tried again.
    while (ioctl(node->Get(), request, argument) < 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

}  // namespace

CCameraControls::CCameraControls(const std::string& path)
    : m_driver(
          std::bind_front(Ask, std::make_shared<CDescriptor>(open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC)))) {}

std::optional<std::int32_t> CCameraControls::Read(std::uint32_t id) const {
    v4l2_control control{.id = id, .value = 0};
    return id != NO_SWITCH && m_driver(VIDIOC_G_CTRL, &control) ? std::optional(control.value) : std::nullopt;
}

bool CCameraControls::Write(std::uint32_t id, std::int32_t value) const {
    v4l2_control control{.id = id, .value = value};
    return id != NO_SWITCH && m_driver(VIDIOC_S_CTRL, &control);
}

std::optional<CCameraControls::Range> CCameraControls::GetRange(CameraControl control) const {
    v4l2_queryctrl query{};
    query.id = IdsOf(control).value;
    // A driver may still describe a control that it has disabled; that counts as not having it.
    if (!m_driver(VIDIOC_QUERYCTRL, &query) || (query.flags & V4L2_CTRL_FLAG_DISABLED) != 0) return std::nullopt;
    return Range{query.minimum, query.maximum, query.step};
}

std::optional<CCameraControls::Setting> CCameraControls::Get(CameraControl control) const {
    const T_CONTROL_IDS ids = IdsOf(control);
    const auto value = Read(ids.value);
    if (!value) return std::nullopt;
    // Without a readable switch the value counts as manual. For exposure, manual is 1, so a camera
    // that reports aperture priority, 3, is automatic.
    return Setting{*value, Read(ids.automatic).value_or(ids.off) != ids.off};
}

bool CCameraControls::Set(CameraControl control, Setting setting) const {
    const T_CONTROL_IDS ids = IdsOf(control);
    // Brightness has no switch, so asking for its automatic returns false.
    if (setting.automatic) return Write(ids.automatic, ids.on) || Write(ids.automatic, ids.otherOn);
    // The driver refuses a value while the automatic is on. A camera without the switch needs no switching.
    Write(ids.automatic, ids.off);
    // Only this result counts, whether or not the switch could be turned off.
    return Write(ids.value, setting.value);
}

}  // namespace mirvale
